#include "mesh/print_placement.h"

#include <gtest/gtest.h>

#include "tests/mesh/test_meshes.h"

namespace velmora {
namespace {

// The longest side has the print size; the lowest point stands at z = 0,
// the middle over x = y = 0.
TEST(PrintPlacement, StandsTheMeshOnThePlateAtItsPrintSize) {
    const PrintMesh box = testing::box({-1.0f, 2.0f, 0.5f}, {0.6f, 2.4f, 1.3f});
    const Placement placement = placementOnPlate(boundsOf(box), 80.0);
    EXPECT_NEAR(50.0, placement.scale, 1e-5);
    const MeshBounds placed = boundsOf(placedMesh(box, placement));
    EXPECT_FLOAT_EQ(-40.0f, placed.low.x);
    EXPECT_FLOAT_EQ(40.0f, placed.high.x);
    EXPECT_FLOAT_EQ(-10.0f, placed.low.y);
    EXPECT_FLOAT_EQ(10.0f, placed.high.y);
    EXPECT_EQ(0.0, placed.low.z);
    EXPECT_FLOAT_EQ(40.0f, placed.high.z);
}

}  // namespace
}  // namespace velmora
