// Steps scanned on a thread of their own: the same points and working values
// as steps on the calling thread, and a prompt stop that adds nothing when
// cancelled, whatever the iteration limit.
#include "jobs/background_step.h"

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>

#include "fractal/calculation.h"
#include "fractal/iteration.h"
#include "fractal/sampling.h"
#include "fractal/surface.h"
#include "jobs/background_surface.h"
#include "kernels/classify_kernel.h"

namespace velmora {
namespace {

// Expects the view's parameters to be set already. Afterwards the caller takes steps for as long
// as isCalculating holds.
void setUp(ViewState& view) {
    startQuaternionCalculation(view);
    setupGridFrame(view);
}

// Every step through a BackgroundStep, as the window's idle time runs them.
void runInBackground(ViewState& view) {
    // A step without slices gives a thread nothing to do and is ended right here. For the others
    // complete() takes the place of endStep() and brings the results into the view on the calling
    // thread, so it must follow wait().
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
        // Comparing with == would reject two equal NaNs and accept 0.0 for -0.0. The parameters
        // are references, so sizeof covers the whole object, even an array.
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

// Two views with equal parameters are scanned to the end, one by advanceScan() on this thread and
// one through background steps, and then compared. The mesh of size 0 also checks that both loops
// come to an end.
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
            // The choice of kernel is not part of the view, so it holds until the call with
            // nullopt at the end of the round takes it back.
            ASSERT_TRUE(forceKernel(KernelKind::scalar));
        }
        ViewState view;
        view.maxIterations = INT_MAX;
        setUp(view);
        beginStep(view);
        // Moved after beginStep() and before the step is built, so the step starts at slice 40.
        // The same 40 is expected after the cancel: a cancelled step does not advance the view.
        view.sliceIndex = 40;  // through the middle of the set
        // These three are declared outside the step's block because the callback uses them and may
        // still be running when wait() has returned.
        std::mutex mutex;
        std::condition_variable called;
        bool whenDoneCalled = false;
        {
            BackgroundStep step(view, [&] {
                const std::lock_guard lock(mutex);
                whenDoneCalled = true;
                called.notify_one();
            });
            // The step counts as running from its construction on, whether or not its thread has
            // begun to work.
            EXPECT_EQ(1, backgroundStepsRunning());
            EXPECT_FALSE(step.finished());
            step.cancel();
            // No time limit asserted: a step that did not stop hangs here
            // until the test's timeout.
            step.wait();
            // Finished means here that the work has stopped, not that there is a result to
            // complete.
            EXPECT_TRUE(step.finished());
        }
        // The return of wait() does not promise that the callback has run, so the test waits for
        // it separately. The predicate also covers a callback that came before this wait, whose
        // notification would be lost otherwise.
        std::unique_lock lock(mutex);
        called.wait(lock, [&] { return whenDoneCalled; });
        EXPECT_EQ(0, backgroundStepsRunning());
        EXPECT_TRUE(view.vertices->empty());
        EXPECT_EQ(0, view.vertexCountRun);
        EXPECT_EQ(40, view.sliceIndex);
        forceKernel(std::nullopt);
    }
}

// The step is destroyed at once, without cancel() or wait(). The destructor has to do both:
// waiting alone would hang at this limit, and not waiting could leave the count at 1.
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
    // iterateQuaternion() has no parameter for a flag and finds it through this scope. The flag is
    // already set, so the iteration must give up at its first check. Being declared after the
    // flag, the scope ends before it.
    const CancelScope scope(&flag);
    ViewState view;
    view.maxIterations = INT_MAX;
    // Inside the set: without the flag this would take billions of steps.
    view.sampleX = view.sampleY = view.sampleZ = 0.0;
    iterateQuaternion(view);
    EXPECT_LT(view.iterations, INT_MAX);
}

bool sameMesh(const ViewState& a, const ViewState& b) {
    // Comes first because the byte count below is taken from one mesh and used to read both.
    if (a.meshNodeCount != b.meshNodeCount) return false;
    // With no nodes the arrays may be null, which memcmp must not be given even for zero bytes,
    // hence the test of bytes in the loop.
    const std::size_t bytes = a.meshNodeCount * sizeof(float);
    for (auto array : {&ViewState::vx, &ViewState::vy, &ViewState::vz, &ViewState::vshade,
                       &ViewState::nx, &ViewState::ny, &ViewState::nz})
        if (bytes != 0 && std::memcmp((a.*array).get(), (b.*array).get(), bytes) != 0) return false;
    return true;
}

TEST(BackgroundSurface, GivesTheMeshThatGenerateSurfaceMakesInPlace) {
    struct Case {
        const char* name;
        int surfaceType;
        int formula;
        int meshSize;
    };
    const Case cases[] = {
        {"default", 4, 1, 80},   {"flat", 0, 2, 33},    {"tower", 3, 3, 40},
        {"no kernel", 1, 9, 20}, {"one node", 2, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ViewState here;
        ViewState away;
        for (ViewState* view : {&here, &away}) {
            view->surfaceType = c.surfaceType;
            view->formula = c.formula;
            // A mesh of the same size already there, refilled in place here.
            ASSERT_EQ(GeometryStatus::ok, generateSurface(*view));
            // Set after the first generation, so a case with another size than the view's own also
            // replaces a mesh of a different size.
            view->meshSize = c.meshSize;
        }
        ASSERT_EQ(GeometryStatus::ok, generateSurface(here));
        BackgroundSurface surface(away, nullptr);
        surface.wait();
        // The view receives the mesh here, so the comparisons have to come after this call.
        ASSERT_EQ(GeometryStatus::ok, surface.complete(away));
        EXPECT_TRUE(sameMesh(here, away));
        EXPECT_EQ(here.gridN, away.gridN);
        EXPECT_EQ(here.nsq, away.nsq);
        EXPECT_EQ(here.sliceIndex, away.sliceIndex);
        EXPECT_EQ(here.power, away.power);
        EXPECT_EQ(here.iterations, away.iterations);
        EXPECT_EQ(0, std::memcmp(&here.iterZ, &away.iterZ, sizeof here.iterZ));
        EXPECT_EQ(0, std::memcmp(&here.towerSum, &away.towerSum, sizeof here.towerSum));
    }
}

TEST(BackgroundSurface, CancelledGenerationAtAHugeIterationLimitLeavesTheMesh) {
    ViewState view;
    ASSERT_EQ(GeometryStatus::ok, generateSurface(view));
    // The address and the first height are both kept: the address would reveal a mesh that was
    // exchanged, the height one that was overwritten in place.
    const float* before = view.vz.get();
    const float firstHeight = view.vz[0];
    // Every node stays inside the unit ball of z² with c = 0.
    view.juliaMode = 1;
    view.cr = view.ci = view.cj = view.ck = 0.0;
    view.magnification = 10.0;
    view.maxIterations = INT_MAX;
    // Differs from the 80 of the mesh already made, so a gridN still at 80 at the end shows that
    // the cancelled generation left the grid size alone too.
    view.meshSize = 40;
    {
        BackgroundSurface surface(view, nullptr);
        surface.cancel();
        surface.wait();
        // Still true after wait(), so the owner can tell a cancelled generation from one whose
        // mesh is ready to be taken over.
        EXPECT_TRUE(surface.cancelled());
    }
    EXPECT_EQ(before, view.vz.get());
    EXPECT_EQ(firstHeight, view.vz[0]);
    EXPECT_EQ(80, view.gridN);
}

}  // namespace
}  // namespace velmora
