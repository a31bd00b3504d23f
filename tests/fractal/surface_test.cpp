/*
 * Checks the surface mesh that a view state holds: first the formulas for height, escape count and
 * normals on their own, then generateSurface as a whole. A request goes in through ViewState
 * fields such as meshSize, surfaceType and formula, and the node arrays and the grid counts
 * describing them come back in the same object. Because that object keeps its state between calls,
 * several tests generate twice on one view and compare the result with the earlier mesh or a fresh
 * one. Single nodes are reached through index, and whole default-size meshes are compared through
 * fingerprint.
 */
#include "fractal/surface.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace velmora {
namespace {

TEST(SurfaceFormulas, ReliefAtAKnownNode) {
    struct Case {
        int type;
        double h;
    } cases[] = {{1, 0.0191313}, {2, 0.0579840}, {3, 0.0326125}, {4, -0.00688159}, {0, 0.0}};
    for (const Case& c : cases)
        EXPECT_NEAR(surfaceRelief(c.type, 0.04, 4.0, 0.5f, 0.25f), c.h, 5e-8) << c.type;
}

TEST(SurfaceFormulas, SmoothedEscapeCount) {
    const double term = smoothedEscape(5, 3.0, 0.0, 2.0);
    EXPECT_NEAR(term, 3.73823, 5e-6);
    EXPECT_NEAR(0.033 * term, 0.123362, 5e-7);
    // A parameter file's iteration limit can be the least int: one below it
    // is still counted (in double), not an overflow.
    const double least = smoothedEscape(INT_MIN, 3.0, 0.0, 2.0);
    // The count enters as a plain addend, so the offset term - 5.0, about -1.26177, must stay the
    // same. The sum is about -2147483649.26, just below the int range.
    EXPECT_EQ(least, term - 5.0 + static_cast<double>(INT_MIN));
}

TEST(SurfaceNormals, TriangleNormalAndZeroVector) {
    // The order of the corners sets the sign: the edges (0,1,0) and (1,1,0) from the first corner
    // have the cross product (0,0,-1).
    const Vec3f up = triangleNormal({0, 0, 0}, {0, 1, 0}, {1, 1, 0});
    EXPECT_EQ(up.x, 0.0f);
    EXPECT_EQ(up.y, 0.0f);
    EXPECT_EQ(up.z, -1.0f);
    Vec3f zero{0, 0, 0};
    // Dividing by a length of zero would give NaN, which fails the comparison below; the vector
    // has to stay zero.
    normalizeVector(zero);
    EXPECT_EQ(zero.z, 0.0f);
    Vec3f v{3, 0, 4};
    normalizeVector(v);
    EXPECT_FLOAT_EQ(v.x, 0.6f);
    EXPECT_FLOAT_EQ(v.z, 0.8f);
}

// Row i starts at i * nsq. Both factors are widened before the multiplication, so the product is
// not computed in int.
std::size_t index(const ViewState& view, int i, int j) {
    return static_cast<std::size_t>(i) * static_cast<std::size_t>(view.nsq) +
           static_cast<std::size_t>(j);
}

TEST(GenerateSurface, DefaultMeshSpansTheSamplingWindow) {
    ViewState view;
    ASSERT_EQ(generateSurface(view), GeometryStatus::ok);
    // The mesh size counts intervals, so 80 gives 81 nodes a side, and sliceIndex ends at that row
    // count. In the corner checks below, i runs along x and j along y.
    EXPECT_EQ(view.gridN, 80);
    EXPECT_EQ(view.nsq, 81);
    EXPECT_EQ(view.sliceIndex, 81);
    EXPECT_EQ(view.power, 2.0);
    EXPECT_EQ(view.vx[index(view, 0, 0)], static_cast<float>(-1.9444444444444444));
    EXPECT_NEAR(view.vx[index(view, 80, 0)], 1.9444444, 1e-5);
    EXPECT_NEAR(view.vy[index(view, 0, 80)], 1.4583333, 1e-5);
    EXPECT_EQ(view.vshade[index(view, 40, 40)], view.vz[index(view, 40, 40)]);
}

// Every node's normal, row 0 and column 0 included.
void expectAllNormals(const ViewState& view, float nz) {
    // Both bounds are inclusive, as gridN counts intervals. A failed ASSERT leaves only this
    // helper; the calling test goes on.
    for (int i = 0; i <= view.gridN; ++i)
        for (int j = 0; j <= view.gridN2; ++j) {
            const std::size_t idx = index(view, i, j);
            ASSERT_EQ(view.nx[idx], 0.0f) << i << "," << j;
            ASSERT_EQ(view.ny[idx], 0.0f) << i << "," << j;
            ASSERT_EQ(view.nz[idx], nz) << i << "," << j;
        }
}

TEST(GenerateSurface, FlatIterationSurfaceFacesTheViewer) {
    ViewState view;
    view.meshSize = 10;
    view.surfaceType = 0;
    view.formula = 2;
    generateSurface(view);
    EXPECT_EQ(view.power, 3.0);
    for (std::size_t idx = 0; idx < 11 * 11; ++idx) ASSERT_EQ(view.vz[idx], 0.0f);
    expectAllNormals(view, 1.0f);
    // Only the direction of the normals depends on this flag; the same flat mesh now has z = -1.
    view.highlightsOnTop = 0;
    generateSurface(view);
    expectAllNormals(view, -1.0f);
}

TEST(GenerateSurface, EdgeNormalsCopyTheirInnerNeighbours) {
    ViewState view;
    view.meshSize = 6;
    generateSurface(view);
    // Column 0 takes its normals from column 1 and row 0 from row 1. Both loops start at 1 because
    // the corner (0,0) is compared with (1,1) on its own.
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(view.nx[index(view, i, 0)], view.nx[index(view, i, 1)]);
    for (int j = 1; j <= 6; ++j) EXPECT_EQ(view.ny[index(view, 0, j)], view.ny[index(view, 1, j)]);
    EXPECT_EQ(view.nz[index(view, 0, 0)], view.nz[index(view, 1, 1)]);
}

TEST(GenerateSurface, TowerOnlyForInsideNodesInSurfaceMode) {
    ViewState surface;
    surface.meshSize = 8;
    surface.surfaceType = 3;
    generateSurface(surface);
    ViewState cloud;
    cloud.meshSize = 8;
    cloud.surfaceType = 3;
    cloud.surfacePlotMode = 0;  // towerSum stays 0: no tower
    generateSurface(cloud);
    ViewState noTower;
    noTower.meshSize = 8;
    noTower.surfaceType = 3;
    noTower.sFactor04 = 0.0;
    generateSurface(noTower);
    int raised = 0;
    // Size 8 gives 9 * 9 = 81 nodes. The mesh with sFactor04 = 0 is the baseline: the cloud must
    // match it at every node, the surface must differ somewhere.
    for (std::size_t idx = 0; idx < 81; ++idx) {
        EXPECT_EQ(cloud.vz[idx], noTower.vz[idx]);
        if (surface.vz[idx] != noTower.vz[idx]) ++raised;
    }
    EXPECT_GT(raised, 0);
}

TEST(GenerateSurface, SphereKeepsThePowerOfTheFormulaBefore) {
    ViewState view;
    view.meshSize = 4;
    view.formula = 3;
    generateSurface(view);
    // The same view has to be reused: formula 3 left the power 4.0 in it, and formula 0 must not
    // overwrite that.
    view.formula = 0;
    generateSurface(view);
    EXPECT_EQ(view.power, 4.0);
}

TEST(GenerateSurface, DegenerateMeshSizes) {
    ViewState zero;
    zero.meshSize = 0;
    ASSERT_EQ(generateSurface(zero), GeometryStatus::ok);
    EXPECT_EQ(zero.sliceIndex, 1);
    EXPECT_EQ(zero.nz[0], 1.0f);

    ViewState negative;
    // A negative size ends up with a single row, just as size 0 does, and still counts as having a
    // mesh.
    negative.meshSize = -5;
    ASSERT_EQ(generateSurface(negative), GeometryStatus::ok);
    EXPECT_EQ(negative.sliceIndex, 1);
    EXPECT_TRUE(hasMesh(negative));
}

TEST(GenerateSurface, AMeshTooLargeForMemoryKeepsThePreviousOne) {
    ViewState view;
    ASSERT_EQ(generateSurface(view), GeometryStatus::ok);
    // The same address after the failed call shows that the old arrays were neither released nor
    // replaced. gridN and nsq must go on describing them, although meshSize already holds the
    // refused size.
    const float* before = view.vz.get();
    view.meshSize = 2'000'000;
    EXPECT_FALSE(meshSizeFitsMemory(view.meshSize));
    EXPECT_EQ(generateSurface(view), GeometryStatus::outOfMemory);
    EXPECT_EQ(view.vz.get(), before);
    EXPECT_EQ(view.gridN, 80);
    EXPECT_EQ(view.nsq, 81);
    EXPECT_TRUE(meshCoversGrid(view));
    // A calculation's grid setup at that size leaves the old mesh short of the
    // grid: drawing must see that.
    view.gridN = view.gridN2 = view.meshSize;
    view.nsq = view.meshSize + 1;
    EXPECT_FALSE(meshCoversGrid(view));
    EXPECT_FALSE(meshSizeFitsMemory(2147483647));
    // Seven float arrays of 81 * 81 nodes at 4 bytes each: 183708 bytes.
    EXPECT_EQ(meshArrayBytes(80), 7u * 81 * 81 * 4);
    EXPECT_NE(meshTooLargeMessage(2'000'000).find("Mesh size 2000000"), std::string::npos);
}

// FNV-1a over the bytes of the arrays: pins every bit of the default mesh, so
// a change in the order of the arithmetic or a fused multiply-add shows.
std::uint64_t fingerprint(const ViewState& view) {
    std::uint64_t hash = 1469598103934665603ull;
    for (const MeshArray* array : meshArraysOf(view))
        for (std::size_t idx = 0; idx < 81 * 81; ++idx) {
            unsigned char bytes[sizeof(float)];
            // Hashing the raw bytes also tells 0.0 from -0.0, which a float comparison would treat
            // as equal.
            std::memcpy(bytes, &(*array)[idx], sizeof bytes);
            for (unsigned char byte : bytes) hash = (hash ^ byte) * 1099511628211ull;
        }
    return hash;
}

TEST(GenerateSurface, DefaultMeshIsBitExact) {
    ViewState view;
    generateSurface(view);
    EXPECT_EQ(fingerprint(view), 12112071536950646474ull);
}

// A new mesh of the same size refills the arrays: nothing of the previous
// mesh shows, not even where an unknown surface type leaves heights unset.
TEST(GenerateSurface, RegeneratedMeshEqualsAFreshOne) {
    for (int surfaceType : {9, 0, 3}) {
        ViewState regenerated;
        // The first mesh gets a different factor so that leftovers would show. Setting 0.04
        // afterwards restores the default, which the fresh view uses untouched.
        regenerated.sFactor01 = 0.5;
        generateSurface(regenerated);
        regenerated.sFactor01 = 0.04;
        regenerated.surfaceType = surfaceType;
        generateSurface(regenerated);
        ViewState fresh;
        fresh.surfaceType = surfaceType;
        generateSurface(fresh);
        EXPECT_EQ(fingerprint(regenerated), fingerprint(fresh)) << surfaceType;
    }
}

}  // namespace
}  // namespace velmora
