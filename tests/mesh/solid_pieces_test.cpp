/*
 * Checks how inside samples of a lattice are grouped into connected pieces, and how chosen pieces
 * are taken out again as runs. Small hand-written lattices fix the joining rule, the order of
 * pieces and the cut. Two larger lattices then go the whole way: slices become runs, runs become
 * pieces, and each piece is meshed alone and compared with the mesh of all of them.
 */
#include "mesh/solid_pieces.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <random>
#include <set>
#include <vector>

#include "mesh/boundary_lattice.h"
#include "mesh/boundary_mesh.h"

namespace velmora {
namespace {

using Sample = std::array<int, 3>;

// A lattice of size n whose inside samples are listed.
LatticeRuns runsOf(int n, const std::vector<Sample>& inside) {
    // Size n counts steps, so an axis has n + 1 samples, numbered 0 to n. Slices carry no index of
    // their own and must be added in order of i.
    LatticeRuns runs(n);
    const int m = n + 1;
    for (int i = 0; i < m; ++i) {
        std::vector<std::uint8_t> slice(m * m, 0);
        // Within a slice k runs fastest: with n = 5, sample (i, 2, 3) is at 2 * 6 + 3 = 15.
        for (const Sample& s : inside)
            if (s[0] == i) slice[s[1] * m + s[2]] = 1;
        runs.addSlice(slice);
    }
    return runs;
}

// Keeps the order in which the pieces were found, so comparing with a list also checks that they
// are sorted by size.
std::vector<std::uint64_t> sizesOf(const SolidPieces& found) {
    std::vector<std::uint64_t> sizes;
    for (const SolidPiece& piece : found.pieces) sizes.push_back(piece.samples);
    return sizes;
}

struct PiecesCase {
    const char* name;
    std::vector<Sample> inside;
    std::vector<std::uint64_t> sizes;  // largest first
};

class SolidPiecesTable : public ::testing::TestWithParam<PiecesCase> {};

// Samples join where an edge of the six tetrahedra of a cube joins them:
// steps along one, two or three axes, all the same way.
TEST_P(SolidPiecesTable, JoinsSamplesAsTheTetrahedraDo) {
    const std::optional<SolidPieces> found = findSolidPieces(runsOf(5, GetParam().inside));
    ASSERT_TRUE(found);
    EXPECT_EQ(GetParam().sizes, sizesOf(*found));
}

// The 26 neighbours of a sample, without the sample itself. The centre must lie at least one step
// inside the lattice, or neighbours fall outside it.
std::vector<Sample> shellAround(const Sample& centre) {
    std::vector<Sample> shell;
    for (int i = -1; i <= 1; ++i)
        for (int j = -1; j <= 1; ++j)
            for (int k = -1; k <= 1; ++k)
                if (i != 0 || j != 0 || k != 0)
                    shell.push_back({centre[0] + i, centre[1] + j, centre[2] + k});
    return shell;
}

// From (0,0,0) to (1,1,1) all axes rise together, so the two join. From (0,0,1) to (1,1,0) two
// rise and one falls, so they stay apart although they are corners of the same cube.
INSTANTIATE_TEST_SUITE_P(
    Lattices, SolidPiecesTable,
    ::testing::Values(PiecesCase{"AlongTheMainDiagonal", {{0, 0, 0}, {1, 1, 1}}, {2}},
                      PiecesCase{"AcrossAFaceDiagonal", {{2, 2, 2}, {2, 3, 3}}, {2}},
                      PiecesCase{"AgainstTheDiagonals", {{0, 0, 1}, {1, 1, 0}}, {1, 1}},
                      PiecesCase{"AgainstAFaceDiagonal", {{1, 0, 0}, {0, 1, 0}}, {1, 1}},
                      PiecesCase{"AShellWithItsCavity", shellAround({2, 2, 2}), {26}},
                      PiecesCase{"LargestFirst",
                                 {{0, 0, 0}, {4, 4, 4}, {4, 4, 5}, {5, 5, 5}, {2, 0, 4}, {2, 1, 4}},
                                 {3, 2, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SolidPieces, KeptRunsHoldTheChosenPiecesAboveTheCut) {
    const LatticeRuns runs =
        runsOf(5, {{0, 0, 0}, {0, 0, 1}, {0, 0, 2}, {3, 3, 0}, {3, 3, 1}, {5, 5, 5}});
    const std::optional<SolidPieces> found = findSolidPieces(runs);
    ASSERT_TRUE(found);
    ASSERT_EQ((std::vector<std::uint64_t>{3, 2, 1}), sizesOf(*found));
    EXPECT_EQ((std::array<std::int64_t, 3>{0, 0, 0}), found->pieces[0].low);
    EXPECT_EQ((std::array<std::int64_t, 3>{0, 0, 2}), found->pieces[0].high);
    // The flags follow the order of the pieces, so the middle one, at (3,3), goes. The cut of 1
    // removes samples with k below 1, which shortens the run on line (0,0) to begin at 1.
    const LatticeRuns kept = keptRuns(runs, *found, {true, false, true}, 1);
    EXPECT_EQ(3u, kept.insideSamples());  // (0,0,1), (0,0,2), (5,5,5)
    ASSERT_EQ(1u, kept.line(0, 0).size());
    EXPECT_EQ(1, kept.line(0, 0)[0].begin);
    EXPECT_TRUE(kept.line(3, 3).empty());
}

// The meshes of the pieces, each built alone, share out the triangles of
// the whole mesh: every one of them exactly once.
struct Triangles : BoundaryMeshSink {
    std::vector<Point3f> vertices;
    // Holds corner coordinates, since vertex numbers differ between a piece's mesh and the whole
    // one. Floats are compared exactly and corner order counts, so a turned or slightly moved
    // triangle is a mismatch. A multiset also shows a triangle that came twice.
    std::multiset<std::array<float, 9>> triangles;
    void vertex(const Point3f& p) override { vertices.push_back(p); }
    void triangle(const std::array<std::uint32_t, 3>&, const std::array<Point3f, 3>& p) override {
        triangles.insert({p[0].x, p[0].y, p[0].z, p[1].x, p[1].y, p[1].z, p[2].x, p[2].y, p[2].z});
    }
};

void expectPiecesShareOutTheMesh(const BoundaryLattice& lattice, const LatticeRuns& runs) {
    const std::optional<SolidPieces> found = findSolidPieces(runs);
    ASSERT_TRUE(found);
    // With a single piece the comparison would hold trivially.
    ASSERT_GT(found->pieces.size(), 1u);
    RunSlices all(runs);
    Triangles whole;
    ASSERT_TRUE(buildBoundaryMesh(lattice, all, whole));
    std::multiset<std::array<float, 9>> pieces;
    for (std::size_t p = 0; p < found->pieces.size(); ++p) {
        // One flag per piece, only the p-th set, so the loop takes each piece once.
        std::vector<bool> keep(found->pieces.size(), false);
        keep[p] = true;
        const LatticeRuns one = keptRuns(runs, *found, keep);
        RunSlices slices(one);
        Triangles mesh;
        ASSERT_TRUE(buildBoundaryMesh(lattice, slices, mesh));
        pieces.insert(mesh.triangles.begin(), mesh.triangles.end());
    }
    EXPECT_EQ(whole.triangles, pieces);
}

TEST(SolidPieces, ThePiecesMeshesShareOutTheDefaultFractalsMesh) {
    const BoundaryLattice lattice = boundaryLatticeOf(ViewParameters{}, 40);
    LatticeRuns runs(lattice.size);
    std::vector<std::uint8_t> slice;
    // The last index is the size itself, as there is one more slice than steps.
    for (int i = 0; i <= lattice.size; ++i) {
        classifyLatticeSlice(lattice, i, slice);
        runs.addSlice(slice);
    }
    expectPiecesShareOutTheMesh(lattice, runs);
}

TEST(SolidPieces, ThePiecesMeshesShareOutARandomLatticesMesh) {
    // The fixed seed gives the same samples in every run, so a failure can be repeated.
    std::mt19937 random(7);
    const BoundaryLattice lattice = boundaryLatticeOf(ViewParameters{}, 12);
    const int m = lattice.size + 1;
    LatticeRuns runs(lattice.size);
    for (int i = 0; i < m; ++i) {
        std::vector<std::uint8_t> slice(m * m);
        // About one sample in four is inside, whatever the fractal says there; this gives many
        // small pieces touching in awkward ways.
        for (std::uint8_t& sample : slice) sample = random() % 4 == 0;
        runs.addSlice(slice);
    }
    expectPiecesShareOutTheMesh(lattice, runs);
}

}  // namespace
}  // namespace velmora
