// Steps scanned on a thread of their own: the same points and working values
// as steps on the calling thread, and a prompt stop that adds nothing when
// cancelled, whatever the iteration limit.
#include "fractal/background_step.h"

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>

#include "fractal/calculation.h"
#include "fractal/classify_kernel.h"
#include "fractal/iteration.h"
#include "fractal/sampling.h"

namespace velmora {
namespace {

void setUp(ViewState& view) {
    startQuaternionCalculation(view);
    setupGridFrame(view);
}

// Every step through a BackgroundStep, as the window's idle time runs them.
void runInBackground(ViewState& view) {
    while (view.isCalculating) {
        beginStep(view);
        if (!stepHasSlices(view)) {
            endStep(view, false);
            continue;
        }
        BackgroundStep step(view, nullptr);
        step.wait();
        ASSERT_TRUE(step.finished());
        step.complete(view);
    }
}

void expectSameState(const ViewState& a, const ViewState& b) {
    ASSERT_NE(nullptr, a.vertices);
    ASSERT_NE(nullptr, b.vertices);
    EXPECT_EQ(*a.vertices, *b.vertices);
    EXPECT_EQ(a.totalVertices, b.totalVertices);
    EXPECT_EQ(a.sliceIndex, b.sliceIndex);
    // The working values, to the bit (NaN included).
    const auto sameBits = [](const auto& x, const auto& y) {
        return std::memcmp(&x, &y, sizeof x) == 0;
    };
    EXPECT_TRUE(sameBits(a.curX, b.curX));
    EXPECT_TRUE(sameBits(a.curY, b.curY));
    EXPECT_TRUE(sameBits(a.curZ, b.curZ));
    EXPECT_TRUE(sameBits(a.sampleX, b.sampleX));
    EXPECT_TRUE(sameBits(a.sampleY, b.sampleY));
    EXPECT_TRUE(sameBits(a.sampleZ, b.sampleZ));
    EXPECT_TRUE(sameBits(a.iterZ, b.iterZ));
    EXPECT_TRUE(sameBits(a.iterZPrev, b.iterZPrev));
    EXPECT_TRUE(sameBits(a.iterC, b.iterC));
    EXPECT_TRUE(sameBits(a.cAbsSum, b.cAbsSum));
    EXPECT_EQ(a.iterations, b.iterations);
    EXPECT_TRUE(sameBits(a.towerSum, b.towerSum));
}

TEST(BackgroundStep, GivesTheSamePointsAndStateAsStepsOnTheCallingThread) {
    struct Case {
        const char* name;
        int formula;
        int juliaMode;
        int meshSize;
        int maxIterations;
    };
    const Case cases[] = {
        {"default", 1, 0, 80, 15},    {"odd mesh", 1, 0, 81, 15}, {"sphere", 0, 0, 40, 15},
        {"cube julia", 2, 1, 60, 12}, {"fourth", 3, 0, 50, 9},    {"no kernel", 7, 0, 30, 15},
        {"empty grid", 1, 0, 0, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ViewState here;
        ViewState away;
        for (ViewState* view : {&here, &away}) {
            view->formula = c.formula;
            view->juliaMode = c.juliaMode;
            view->meshSize = c.meshSize;
            view->maxIterations = c.maxIterations;
            setUp(*view);
        }
        while (here.isCalculating) advanceScan(here);
        runInBackground(away);
        expectSameState(here, away);
    }
}

TEST(BackgroundStep, CancelledStepAtAHugeIterationLimitStopsAndAddsNoPoints) {
    // The default set has inside samples in every slice: a step at
    // this limit would run for hours.
    for (const bool kernels : {true, false}) {
        SCOPED_TRACE(kernels ? "kernels" : "scalar iteration");
        if (!kernels) {
            ASSERT_TRUE(forceKernel(KernelKind::scalar));
        }
        ViewState view;
        view.maxIterations = INT_MAX;
        setUp(view);
        beginStep(view);
        view.sliceIndex = 40;  // through the middle of the set
        std::mutex mutex;
        std::condition_variable called;
        bool whenDoneCalled = false;
        {
            BackgroundStep step(view, [&] {
                const std::lock_guard lock(mutex);
                whenDoneCalled = true;
                called.notify_one();
            });
            EXPECT_EQ(1, backgroundStepsRunning());
            EXPECT_FALSE(step.finished());
            step.cancel();
            // No time limit asserted: a step that did not stop hangs here
            // until the test's timeout.
            step.wait();
            EXPECT_TRUE(step.finished());
        }
        std::unique_lock lock(mutex);
        called.wait(lock, [&] { return whenDoneCalled; });
        EXPECT_EQ(0, backgroundStepsRunning());
        EXPECT_TRUE(view.vertices->empty());
        EXPECT_EQ(0, view.vertexCountRun);
        EXPECT_EQ(40, view.sliceIndex);
        forceKernel(std::nullopt);
    }
}

TEST(BackgroundStep, DestroyingARunningStepCancelsIt) {
    ViewState view;
    view.maxIterations = INT_MAX;
    setUp(view);
    beginStep(view);
    view.sliceIndex = 40;
    { BackgroundStep step(view, nullptr); }
    EXPECT_EQ(0, backgroundStepsRunning());
    EXPECT_TRUE(view.vertices->empty());
}

TEST(Cancellation, AnIterationChecksItsThreadsFlag) {
    CancelFlag flag{true};
    const CancelScope scope(&flag);
    ViewState view;
    view.maxIterations = INT_MAX;
    // Inside the set: without the flag this would take billions of steps.
    view.sampleX = view.sampleY = view.sampleZ = 0.0;
    iterateQuaternion(view);
    EXPECT_LT(view.iterations, INT_MAX);
}

}  // namespace
}  // namespace velmora
