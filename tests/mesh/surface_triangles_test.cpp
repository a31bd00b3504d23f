#include "mesh/surface_triangles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <set>
#include <vector>

namespace velmora {
namespace {

TEST(SurfaceTriangles, TwoByTwoMeshGivesTwoTrianglesPerRow) {
    // Nodes (i, j) are numbered 3i + j. Row 1 draws (0,0) (0,1) (1,1) (1,2)
    // (0,1); its third triangle repeats the second and is left out. Every
    // face turns counter-clockwise seen from +z.
    const std::vector<Triangle> expected = {
        {0, 4, 1},
        {4, 5, 1},  // row 1
        {3, 7, 4},
        {7, 8, 4},  // row 2
    };
    EXPECT_EQ(surfaceTriangles(2, 2), expected);
}

TEST(SurfaceTriangles, EveryFaceOfAWiderRowHasTheSameWinding) {
    // Row 1 of a 1 × 4 mesh, nodes numbered 5i + j: the strip is
    // 0 1 6 7 1 8 2 9 3; its third triangle is the repeat. The strip turns
    // its first two triangles the other way round from the rest.
    const std::vector<Triangle> expected = {
        {0, 6, 1}, {6, 7, 1}, {1, 7, 8}, {1, 8, 2}, {2, 8, 9}, {2, 9, 3},
    };
    EXPECT_EQ(surfaceTriangles(1, 4), expected);
}

struct MeshShape {
    int gridN;
    int gridN2;
    std::size_t triangles;
};

// Names the case in test listings.
void PrintTo(const MeshShape& c, std::ostream* os) { *os << c.gridN << "x" << c.gridN2; }

class SurfaceTriangleCount : public ::testing::TestWithParam<MeshShape> {};

TEST_P(SurfaceTriangleCount, CountsDistinctValidTriangles) {
    const MeshShape shape = GetParam();
    const std::vector<Triangle> triangles = surfaceTriangles(shape.gridN, shape.gridN2);
    EXPECT_EQ(triangles.size(), shape.triangles);
    const int nodes = (shape.gridN + 1) * (shape.gridN2 + 1);
    std::set<Triangle> distinct;
    for (Triangle triangle : triangles) {
        for (const int corner : triangle) {
            EXPECT_GE(corner, 0);
            EXPECT_LT(corner, nodes);
        }
        EXPECT_TRUE(triangle[0] != triangle[1] && triangle[1] != triangle[2] &&
                    triangle[0] != triangle[2]);
        std::sort(triangle.begin(), triangle.end());
        distinct.insert(triangle);
    }
    EXPECT_EQ(distinct.size(), triangles.size());
}

INSTANTIATE_TEST_SUITE_P(Shapes, SurfaceTriangleCount,
                         ::testing::Values(MeshShape{0, 0, 0}, MeshShape{3, 0, 0},
                                           MeshShape{0, 3, 0}, MeshShape{1, 1, 1},
                                           MeshShape{2, 2, 4}, MeshShape{3, 5, 24},
                                           MeshShape{80, 80, 80 * 158}));

}  // namespace
}  // namespace velmora
