/*
 * Checks the numbers that the colour rule takes as input, for a point of the cloud and for a node
 * of the mesh, each with one value large enough to need double.
 */
#include "shading/color_inputs.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace velmora {
namespace {

TEST(PointColorInput, SquaresEachCoordinateInDouble) {
    // 1e20² overflows a float but not a double; 0.5 and -3 square exactly.
    const std::array<double, 3> input = pointColorInput(Point3f{0.5f, -3.0f, 1e20f});
    EXPECT_EQ(input[0], 0.25);
    EXPECT_EQ(input[1], 9.0);
    EXPECT_EQ(input[2], static_cast<double>(1e20f) * static_cast<double>(1e20f));
    EXPECT_GT(input[2], 1e39);
}

TEST(MeshNodeShade, IsSquaresWithTenfoldHeightPlusShadeAtTheNodesEntry) {
    ViewState view;
    view.nsq = 4;
    const std::size_t entries = 12;
    for (MeshArray* array : {&view.vx, &view.vy, &view.vz, &view.vshade})
        *array = std::make_unique<float[]>(entries);
    const std::size_t idx = meshArrayIndex(view, MeshNode{2, 3});
    // Stops here on a wrong index, because the writes below go to this entry and the arrays hold
    // 12.
    ASSERT_EQ(idx, 11u);
    view.vx[idx] = 1.0f;
    view.vy[idx] = -2.0f;
    view.vz[idx] = 0.5f;
    view.vshade[idx] = -3.0f;
    // 1 + 4 + 10 * 0.25 - 3
    EXPECT_EQ(meshNodeShade(view, idx), 4.5);
    // Ten times 1e40 is beyond the float range, so a sum formed in float would be infinite.
    view.vz[idx] = 1e20f;
    EXPECT_GT(meshNodeShade(view, idx), 1e40);
}

}  // namespace
}  // namespace velmora
