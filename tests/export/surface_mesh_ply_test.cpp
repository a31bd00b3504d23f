/*
 * Checks the ASCII export of a view's surface mesh on a small grid whose nodes and faces can be
 * worked out by hand. The text is split at "end_header"; its body lists the nodes first and then
 * the triangles, which refer to nodes by their position in that list. The tests cover the order,
 * shading and renumbering of nodes, a view without mesh arrays, and the results of writing to a
 * file.
 */
#include "export/surface_mesh_ply.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "tests/export/ply_test_text.h"

namespace velmora {
namespace {

using testing::splitPly;

// A 2 × 2 mesh stored with a row stride of 4, wider than its 3 columns, as
// after a mesh size change that has not regenerated the mesh yet. Node
// (i, j) lies at (i, j, 0) with normal (0, 0, 1) and shade 0, except node
// (1, 2), which is raised.
void makeTwoByTwoMesh(ViewState& view) {
    view.gridN = 2;
    view.gridN2 = 2;
    // Node (i, j) is stored at i × 4 + j, while the export numbers it i × 3 + j. A writer that
    // confuses the stride with the column count would read the wrong nodes.
    view.nsq = 4;
    constexpr int kEntries = 3 * 4;
    // The parentheses zero the arrays, so values not set below, including the unused fourth
    // column, are 0.
    for (MeshArray* array : meshArraysOf(view)) *array = MeshArray(new float[kEntries]());
    view.meshNodeCount = kEntries;
    for (int i = 0; i <= 2; ++i) {
        for (int j = 0; j <= 2; ++j) {
            view.vx[i * 4 + j] = static_cast<float>(i);
            view.vy[i * 4 + j] = static_cast<float>(j);
            view.nz[i * 4 + j] = 1.0f;
        }
    }
    // This is entry 6 in the arrays but node 5 in the exported list.
    const int raised = 1 * 4 + 2;
    view.vz[raised] = 0.5f;
    view.vshade[raised] = 0.25f;
    // Together with the 0.8 below, this keeps the normal at unit length: 0.36 + 0.64 = 1.
    view.nx[raised] = 0.6f;
    view.nz[raised] = 0.8f;
}

TEST(SurfaceMeshPly, HeaderDeclaresVerticesThenFaces) {
    ViewState view;
    makeTwoByTwoMesh(view);
    const std::vector<std::string> expected = {
        "ply",
        "format ascii 1.0",
        "comment Velmora surface mesh",
        "element vertex 9",
        "property float x",
        "property float y",
        "property float z",
        "property float nx",
        "property float ny",
        "property float nz",
        "property uchar red",
        "property uchar green",
        "property uchar blue",
        "element face 4",
        "property list uchar int vertex_indices",
        "end_header",
    };
    EXPECT_EQ(splitPly(surfaceMeshPly(view)).header, expected);
}

TEST(SurfaceMeshPly, NodesInNodeOrderColouredByTheirShade) {
    ViewState view;
    makeTwoByTwoMesh(view);
    const std::vector<std::string> body = splitPly(surfaceMeshPly(view)).body;
    ASSERT_EQ(body.size(), 9u + 4u);
    // Shade s = x² + y² + 10·z² + vshade, the same for all three channels.
    EXPECT_EQ(body[0], "0 0 0 0 0 1 222 222 222");  // s = 0
    // v = 222 + 111 = 333 lies in a falling band: 255 - (333 - 256) = 178.
    EXPECT_EQ(body[1], "0 1 0 0 0 1 178 178 178");  // s = 1
    EXPECT_EQ(body[3], "1 0 0 0 0 1 178 178 178");  // node (1, 0)
    // s = 1 + 4 + 10 · 0.25 + 0.25 = 7.75: v = 1082.25, channel 1082 & 255
    EXPECT_EQ(body[5], "1 2 0.5 0.600000024 0 0.800000012 58 58 58");
    // 1110 - 4 × 256 = 86, in a rising band.
    EXPECT_EQ(body[8], "2 2 0 0 0 1 86 86 86");  // s = 8: v = 1110
}

TEST(SurfaceMeshPly, FacesAreTheDrawnTrianglesOfTheTwoStrips) {
    ViewState view;
    makeTwoByTwoMesh(view);
    const std::vector<std::string> body = splitPly(surfaceMeshPly(view)).body;
    ASSERT_EQ(body.size(), 13u);
    const std::vector<std::string> faces(body.begin() + 9, body.end());
    // The leading 3 is the corner count. The first two faces join rows 0 and 1, the last two rows
    // 1 and 2. Each is wound counter-clockwise seen from +z, in agreement with the normals: 0, 4,
    // 1 are (0, 0), (1, 1), (0, 1).
    const std::vector<std::string> expected = {"3 0 4 1", "3 4 5 1", "3 3 7 4", "3 7 8 4"};
    EXPECT_EQ(faces, expected);
}

// Readers refuse "nan": node 0 is left out with its triangle, and the other
// triangles count the nodes that remain.
TEST(SurfaceMeshPly, NodesThatAreNotFiniteAreLeftOut) {
    ViewState view;
    makeTwoByTwoMesh(view);
    view.vx[0] = std::numeric_limits<float>::quiet_NaN();
    const testing::PlyText ply = splitPly(surfaceMeshPly(view));
    EXPECT_EQ(ply.header.at(3), "element vertex 8");
    EXPECT_NE(std::find(ply.header.begin(), ply.header.end(), "element face 3"), ply.header.end());
    ASSERT_EQ(ply.body.size(), 8u + 3u);
    // The former node 1 now comes first, so every remaining index drops by one.
    EXPECT_EQ(ply.body[0], "0 1 0 0 0 1 178 178 178");
    const std::vector<std::string> faces(ply.body.begin() + 8, ply.body.end());
    // The old faces 4 5 1, 3 7 4 and 7 8 4 appear here as 3 4 0, 2 6 3 and 6 7 3.
    const std::vector<std::string> expected = {"3 3 4 0", "3 2 6 3", "3 6 7 3"};
    EXPECT_EQ(faces, expected);
    const std::string path =
        (std::filesystem::path(::testing::TempDir()) / "nan-mesh.ply").string();
    const Expected<std::size_t, FileError> written = writeSurfaceMeshPly(path, view);
    ASSERT_TRUE(written) << written.error().message();
    // Only nodes are counted as left out; the triangle lost with node 0 is not added.
    EXPECT_EQ(1u, *written);
    std::filesystem::remove(path);
}

TEST(SurfaceMeshPly, UsesTheViewsColourOffsetsAndScales) {
    ViewState view;
    makeTwoByTwoMesh(view);
    view.colorOffset[0] = 0;
    view.colorScale[0] = 10;
    view.colorOffset[1] = 300;
    view.colorScale[1] = 0;
    // At node (2, 2) the shade is 8, so red is 0 + 10 × 8 = 80. Green is 300 at any shade, in a
    // falling band: 255 - 44 = 211. Blue keeps the defaults.
    EXPECT_EQ(splitPly(surfaceMeshPly(view)).body.at(8), "2 2 0 0 0 1 80 211 86");
}

TEST(SurfaceMeshPly, ViewWithoutMeshGivesAnEmptyMesh) {
    ViewState view;
    // The grid size alone would suggest 4 × 4 nodes, but without arrays none may be declared or
    // read.
    view.gridN = 3;
    view.gridN2 = 3;
    const testing::PlyText ply = splitPly(surfaceMeshPly(view));
    EXPECT_EQ(ply.header.at(3), "element vertex 0");
    // Entry 13 follows the nine vertex properties, which take entries 4 to 12.
    EXPECT_EQ(ply.header.at(13), "element face 0");
    EXPECT_TRUE(ply.body.empty());
}

TEST(SurfaceMeshPly, WriteFailureNamesTheFile) {
    ViewState view;
    const std::string path =
        (std::filesystem::path(::testing::TempDir()) / "no-such-folder" / "mesh.ply").string();
    const Expected<std::size_t, FileError> written = writeSurfaceMeshPly(path, view);
    ASSERT_FALSE(written);
    const std::string message = written.error().message();
    EXPECT_NE(message.find(path), std::string::npos) << message;
}

}  // namespace
}  // namespace velmora
