#include "fractal/cloud_scan.h"

#include <gtest/gtest.h>

#include <vector>

#include "fractal/calculation.h"
#include "fractal/sampling.h"

namespace velmora {
namespace {

// The worked example: mesh 4 over [−2, 2] with unit steps; the Julia sphere
// of c = (1, 0, 0, 0) is inside exactly where x² + y² + z² < 1.
void setUpUnitSphere(ViewState& view) {
    view.meshSize = 4;
    view.imageWidth = 100;
    view.imageHeight = 100;
    view.magnification = 1;
    view.juliaMode = 1;
    view.cr = 1;
    view.ci = view.cj = view.ck = 0;
    view.formula = 0;
    view.maxIterations = 15;
}

int runToCompletion(ViewState& view) {
    setupGridFrame(view);
    startQuaternionCalculation(view);
    int steps = 0;
    while (view.isCalculating) {
        advanceScan(view);
        ++steps;
    }
    return steps;
}

TEST(SamplingWindow, DefaultsAndTheWorkedExample) {
    ViewState view;
    setupGridFrame(view);
    EXPECT_DOUBLE_EQ(view.xMin, -1.9444444444444444);
    EXPECT_DOUBLE_EQ(view.yMin, -1.4583333333333333);
    EXPECT_DOUBLE_EQ(view.stepX, 0.048611111111111112);
    EXPECT_EQ(view.stepY, view.stepZ);
    EXPECT_DOUBLE_EQ(view.stepY, 0.036458333333333333);
    EXPECT_EQ(view.nsq, 81);

    setUpUnitSphere(view);
    setupGridFrame(view);
    EXPECT_EQ(view.xMin, -2.0);
    EXPECT_EQ(view.stepX, 1.0);
    EXPECT_EQ(view.stepZ, 1.0);
}

TEST(BoundaryScan, WorkedExampleStoresTwoPointsInThreeSteps) {
    ViewState view;
    setUpUnitSphere(view);
    EXPECT_EQ(runToCompletion(view), 3);
    ASSERT_EQ(view.totalVertices, 2);
    const std::vector<Point3f> expected{{0, 0, 2}, {0, 0, 2}};
    EXPECT_EQ(view.vertices->toVector(), expected);
}

// One line of the even scan through a one-slice grid: which samples are
// inside decides which points the line stores.
std::vector<Point3f> scanOneEvenSlice(ViewState& view) {
    setupGridFrame(view);
    view.vertices = std::make_unique<VertexList>();
    view.vertexCountRun = 0;
    view.sliceIndex = view.gridN / 2;  // x = 0
    scanEvenSlice(view);
    return view.vertices->toVector();
}

TEST(BoundaryScan, IterationLimitsDecideWhatIsStored) {
    ViewState none;
    none.maxIterations = 0;  // every sample inside, prev starts equal to the limit
    EXPECT_TRUE(scanOneEvenSlice(none).empty());

    ViewState every;
    every.meshSize = 4;
    every.maxIterations = -1;  // every sample inside, prev never equals the limit
    // lines j = 0, 2 each with samples k = 0, 2, 4
    EXPECT_EQ(scanOneEvenSlice(every).size(), 6u);
    EXPECT_EQ(every.vertexCountRun, 6);
}

TEST(BoundaryScan, InsideEverywhereStoresOnePointAtTheSecondSample) {
    ViewState view;
    setUpUnitSphere(view);
    view.cr = 100;  // a huge ball: every sample inside
    const std::vector<Point3f> points = scanOneEvenSlice(view);
    // lines y = −2 and 0, each storing its entry at z = −2 + 2
    const std::vector<Point3f> expected{{0, -2, 0}, {0, 0, 0}};
    EXPECT_EQ(points, expected);
}

TEST(BoundaryScan, SingleInsideSampleStoresEntryAndExitAtTheSamePosition) {
    ViewState view;
    setUpUnitSphere(view);
    view.cr = 4.5;  // squared radius 4.5 around the origin
    // Line y = −2 (z = −2, 0, 2 give 8, 4, 8): only z = 0 is inside, so the
    // entry is stored at z = 2 and the exit at z = 2 again. Line y = 0 is
    // inside everywhere: one entry at its second sample, no closing point.
    const std::vector<Point3f> expected{{0, -2, 2}, {0, -2, 2}, {0, 0, 0}};
    EXPECT_EQ(scanOneEvenSlice(view), expected);
}

TEST(BoundaryScan, SingleSampleGridHasOneEvenLineAndNoOddLine) {
    ViewState view;
    view.meshSize = 1;
    view.maxIterations = -1;
    setupGridFrame(view);
    view.vertices = std::make_unique<VertexList>();
    view.sliceIndex = 0;
    scanEvenSlice(view);
    EXPECT_EQ(view.vertices->size(), 1u);
    scanOddSlice(view);
    EXPECT_EQ(view.vertices->size(), 1u);
}

}  // namespace
}  // namespace velmora
