/*
 * Checks the walk along one mesh row against literal node lists short enough to follow by hand.
 * The order of vertices, the step announced before its vertices and the triangles cut from the
 * strip are tested apart.
 */
#include "mesh/mesh_strips.h"

#include <gtest/gtest.h>

#include <vector>

namespace velmora {
namespace {

using Nodes = std::vector<MeshNode>;

TEST(MeshStrips, TwoByTwoGridIsDrawnAsTwoStrips) {
    EXPECT_EQ(stripVertexOrder(1, 2), (Nodes{{0, 0}, {0, 1}, {1, 1}, {1, 2}, {0, 1}}));
    EXPECT_EQ(stripVertexOrder(2, 2), (Nodes{{1, 0}, {1, 1}, {2, 1}, {2, 2}, {1, 1}}));
}

TEST(MeshStrips, LongerRowAlternatesBetweenTheTwoRows) {
    // Step 1 gives three vertices and later steps two, so four columns give 2 * 4 + 1 = 9.
    EXPECT_EQ(stripVertexOrder(3, 4),
              (Nodes{{2, 0}, {2, 1}, {3, 1}, {3, 2}, {2, 1}, {3, 3}, {2, 2}, {3, 4}, {2, 3}}));
    EXPECT_TRUE(stripVertexOrder(1, 0).empty());
}

TEST(MeshStrips, EveryVertexOfAStepTakesTheColourOfNodeIJ) {
    std::vector<int> colourOfVertex;
    int step = 0;
    walkMeshStrip(
        1, 3, [&step](int j) { step = j; }, [&](MeshNode) { colourOfVertex.push_back(step); });
    EXPECT_EQ(colourOfVertex, (std::vector<int>{1, 1, 1, 2, 2, 3, 3}));
}

TEST(MeshStrips, TrianglesKeepTheStripsWinding) {
    using Triangle = std::array<MeshNode, 3>;
    // The second triangle swaps its first two nodes: (0,1) (1,1) (1,2) comes out as (1,1) (0,1)
    // (1,2).
    const std::vector<Triangle> triangles = stripTriangles(1, 3);
    const std::vector<Triangle> expected = {
        {{{0, 0}, {0, 1}, {1, 1}}}, {{{1, 1}, {0, 1}, {1, 2}}},
        {{{1, 1}, {1, 2}, {0, 1}}},  // the same triangle, opposite winding
        {{{0, 1}, {1, 2}, {1, 3}}}, {{{0, 1}, {1, 3}, {0, 2}}},
    };
    EXPECT_EQ(triangles, expected);
}

}  // namespace
}  // namespace velmora
