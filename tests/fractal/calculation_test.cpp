/*
 * Drives a point calculation step by step without a window and checks its flags, counts and
 * progress. Starting a calculation only marks the view; the first step sets up the grid, and each
 * step then scans up to two slices until the calculating flag clears. The tests run to the end, or
 * interrupt partway by an abort, a surface plot or a second start, and look at the points kept.
 * One flag is shared by all views, so the order in which views are made and stepped matters.
 */
#include "fractal/calculation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fractal/sampling.h"
#include "fractal/surface.h"

namespace velmora {
namespace {

// What the window does per step, without graphics: the grid setup on the
// first step, then the scan; returns the progress numbers a caption shows.
struct StepLog {
    int steps = 0;
    std::vector<int> progress;
};

ScanOutcome step(ViewState& view, StepLog& run) {
    // The setup must come before the scan, because it returns the slice index to the start. It is
    // needed again after a restart, not just for a new view.
    if (view.restartPending) {
        setupGridFrame(view);
        anyViewCalculating = 1;
    }
    const ScanOutcome outcome = advanceScan(view);
    ++run.steps;
    // Progress is read after the scan. At size 80, the fifth step has scanned ten slices, so the
    // first number is 70.
    if (progressDue(view)) run.progress.push_back(slicesRemaining(view));
    return outcome;
}

StepLog runToCompletion(ViewState& view) {
    StepLog run;
    while (view.isCalculating) step(view, run);
    return run;
}

TEST(Calculation, DefaultCloudTakes41StepsAndFinds1476Points) {
    ViewState view;
    startQuaternionCalculation(view);
    const StepLog run = runToCompletion(view);
    EXPECT_EQ(run.steps, 41);
    // The last 0 comes after step 40, yet slice 80 still remains: slices run from 0 to 80, and
    // step 41 scans that one.
    EXPECT_EQ(run.progress, (std::vector<int>{70, 60, 50, 40, 30, 20, 10, 0}));
    EXPECT_EQ(view.totalVertices, 1476);
    EXPECT_EQ(view.vertices->size(), 1476u);
    EXPECT_EQ(view.vertexCountRun, 0);
    EXPECT_EQ(view.stopRequested, 1);
    EXPECT_EQ(anyViewCalculating, 0);
    // Every bit of every point (FNV-1a over the list's bytes).
    std::uint64_t hash = 1469598103934665603ull;
    // The copy puts the points in one contiguous block for hashing. Their order counts too, so the
    // same points found in another sequence give a different value.
    const std::vector<Point3f> points = view.vertices->toVector();
    const auto* bytes = reinterpret_cast<const unsigned char*>(points.data());
    for (std::size_t i = 0; i < points.size() * sizeof(Point3f); ++i)
        hash = (hash ^ bytes[i]) * 1099511628211ull;
    EXPECT_EQ(hash, 3968768612972212650ull);
}

TEST(Calculation, StepCountsFollowTheGridSize) {
    struct Case {
        int meshSize;
        int steps;
        std::vector<int> progress;
    } cases[] = {
        {80, 41, {70, 60, 50, 40, 30, 20, 10, 0}},
        {81, 41, {71, 61, 51, 41, 31, 21, 11, 1}},
        {4, 3, {}},
        {0, 1, {}},
        {-3, 1, {}},
    };
    for (const Case& c : cases) {
        ViewState view;
        view.meshSize = c.meshSize;
        // The iteration limit does not alter the number of steps: size 80 takes 41 here as it does
        // with the default limit.
        view.maxIterations = 3;
        startQuaternionCalculation(view);
        const StepLog run = runToCompletion(view);
        EXPECT_EQ(run.steps, c.steps) << c.meshSize;
        // The prediction must agree with the steps run. Size 4 has five slices, 0 to 4, and takes
        // three steps; sizes of zero or less still take one.
        EXPECT_EQ(stepsForGrid(view.gridN), c.steps) << c.meshSize;
        EXPECT_EQ(run.progress, c.progress) << c.meshSize;
        if (c.meshSize <= 0) {
            EXPECT_EQ(view.totalVertices, 0);
        }
    }
}

TEST(Calculation, AbortEndsAfterTheNextStepKeepingItsPoints) {
    ViewState view;
    startQuaternionCalculation(view);
    StepLog run;
    for (int i = 0; i < 10; ++i) step(view, run);
    const std::size_t afterTen = view.vertices->size();
    requestAbort(view);
    // An abort is only a request, so the view counts as calculating until a step acts on it.
    EXPECT_EQ(view.isCalculating, 1);
    EXPECT_EQ(step(view, run), ScanOutcome::finished);
    EXPECT_EQ(view.isCalculating, 0);
    // Eleven steps of two slices each make 22.
    EXPECT_EQ(view.sliceIndex, 22);
    EXPECT_GT(view.vertices->size(), afterTen);  // step 11 still scanned its slices
    EXPECT_EQ(view.totalVertices, static_cast<int>(view.vertices->size()));
}

TEST(Calculation, SurfacePlotDuringACalculationEndsItAtTheNextStep) {
    ViewState view;
    startQuaternionCalculation(view);
    StepLog run;
    for (int i = 0; i < 5; ++i) step(view, run);
    const std::size_t found = view.vertices->size();
    ASSERT_EQ(startSurfacePlot(view), GeometryStatus::ok);
    EXPECT_EQ(view.quaternionMode, 0);
    EXPECT_EQ(view.surfacePlotMode, 1);
    // 81 is one past the last slice, so the next step finds nothing to scan and ends the
    // calculation.
    EXPECT_EQ(view.sliceIndex, 81);
    EXPECT_EQ(step(view, run), ScanOutcome::finished);
    EXPECT_EQ(view.vertices->size(), found);  // nothing scanned in that step
    EXPECT_EQ(view.totalVertices, static_cast<int>(found));
}

TEST(Calculation, StartingTwiceResetsOnceAtTheNextStep) {
    ViewState view;
    startQuaternionCalculation(view);
    StepLog run;
    for (int i = 0; i < 3; ++i) step(view, run);
    startQuaternionCalculation(view);
    startQuaternionCalculation(view);
    EXPECT_EQ(view.sliceIndex, 6);  // only flags change until the next step
    step(view, run);
    // The pending restart set the index back to 0 before this step scanned its two slices. Both
    // starts were served by that one reset.
    EXPECT_EQ(view.sliceIndex, 2);
    EXPECT_EQ(view.restartPending, 0);
}

TEST(Calculation, FlagRules) {
    ViewState view;
    startQuaternionCalculation(view);
    EXPECT_EQ(anyViewCalculating, 1);
    // The flag goes down although the first view is still waiting to calculate, and its pending
    // restart is what raises it in the step below.
    ViewState another;  // constructing any view clears the flag
    EXPECT_EQ(anyViewCalculating, 0);
    StepLog run;
    step(view, run);  // the first step sets it again
    EXPECT_EQ(anyViewCalculating, 1);
    EXPECT_EQ(advanceScan(another), ScanOutcome::idle);
}

TEST(Calculation, RestartPictureFollowsTheMode) {
    ViewState view;
    EXPECT_EQ(restartPicture(view), GeometryStatus::ok);  // surface mode: a new mesh
    EXPECT_TRUE(hasMesh(view));
    EXPECT_EQ(view.isCalculating, 0);
    view.quaternionMode = 1;
    // In this mode the call only requests a restart; the grid is set up later, by the first step.
    restartPicture(view);
    EXPECT_EQ(view.isCalculating, 1);
    EXPECT_EQ(view.restartPending, 1);
    EXPECT_EQ(view.surfacePlotMode, 0);
}

TEST(Calculation, ReleaseGeometryFreesEverything) {
    ViewState view;
    startQuaternionCalculation(view);
    runToCompletion(view);
    // The view now holds both a point list and mesh arrays, so the release has both to free.
    generateSurface(view);
    releaseGeometry(view);
    EXPECT_EQ(view.vertices, nullptr);
    EXPECT_FALSE(hasMesh(view));
    EXPECT_EQ(view.nz, nullptr);
}

}  // namespace
}  // namespace velmora
