#include "mesh/wall_thickness.h"

#include <gtest/gtest.h>

#include "tests/mesh/test_meshes.h"

namespace velmora {
namespace {

struct WallCase {
    const char* name;
    double minimum, reach;
    bool found;        // a wall within reach
    double thinShare;  // of the surface
};

class WallTable : public ::testing::TestWithParam<WallCase> {};

// A ball of radius 5 is 10 thick through its middle, where every inward
// ray goes.
TEST_P(WallTable, ABallIsItsDiameterThick) {
    const WallCase& c = GetParam();
    const std::optional<WallReport> walls =
        measureWalls(testing::icosphere(5.0, 3), c.minimum, c.reach);
    ASSERT_TRUE(walls);
    EXPECT_EQ(c.found, walls->thinnest.has_value());
    if (walls->thinnest) {
        EXPECT_NEAR(10.0, *walls->thinnest, 0.05);
    }
    EXPECT_NEAR(c.thinShare, walls->thinShare, 1e-9);
    EXPECT_EQ(c.reach, walls->reach);
}

INSTANTIATE_TEST_SUITE_P(Walls, WallTable,
                         ::testing::Values(WallCase{"ThickEnough", 0.8, 20.0, true, 0.0},
                                           WallCase{"AllTooThin", 12.0, 20.0, true, 1.0},
                                           WallCase{"BeyondReach", 0.8, 5.0, false, 0.0},
                                           // The far side in each piece of a ray's reach.
                                           WallCase{"InTheFirstPiece", 0.8, 60.0, true, 0.0},
                                           WallCase{"InTheSecondPiece", 0.8, 25.0, true, 0.0},
                                           WallCase{"InTheThirdPiece", 0.8, 13.5, true, 0.0},
                                           WallCase{"InTheLastPiece", 0.8, 10.5, true, 0.0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WallThickness, ASlabIsItsHeightThickAndCancels) {
    const PrintMesh slab = testing::box({0, 0, 0}, {10, 10, 1});
    const std::optional<WallReport> walls = measureWalls(slab, 2.0, 20.0);
    ASSERT_TRUE(walls);
    ASSERT_TRUE(walls->thinnest);
    EXPECT_GE(*walls->thinnest, 1.0 - 1e-9);
    EXPECT_LE(*walls->thinnest, 20.0);
    EXPECT_FALSE(measureWalls(slab, 2.0, 20.0, [](double) { return false; }));
}

// A ray is followed in pieces of its reach: a wall as thick as the reach,
// as a piece of it, or between pieces reads the same as with a long reach.
TEST(WallThickness, AWallOnTheBorderOfAPieceOrOfTheReachIsFound) {
    const PrintMesh slab = testing::box({0, 0, 0}, {10, 10, 1});
    const std::optional<WallReport> far = measureWalls(slab, 2.0, 1000.0);
    ASSERT_TRUE(far && far->thinnest);
    const double wall = *far->thinnest;
    for (const double reach : {wall, 4.0 * wall, 2.0 * wall, 3.0, 1.5 * wall}) {
        SCOPED_TRACE(reach);
        const std::optional<WallReport> walls = measureWalls(slab, 2.0, reach);
        ASSERT_TRUE(walls && walls->thinnest);
        EXPECT_EQ(wall, *walls->thinnest);
    }
}

}  // namespace
}  // namespace velmora
