/*
 * Scans one step's slices on a job's thread, working in a private copy so that the view is
 * untouched until the result is collected. The constructor fills the copy and starts the job;
 * complete() waits for it, merges points and working values into the view and lets endStep close
 * the step. Running out of memory while scanning or appending reaches endStep as a flag.
 */
#include "jobs/background_step.h"

#include <atomic>
#include <new>
#include <utility>

#include "fractal/cloud_step_scan.h"

namespace velmora {

namespace {

std::atomic<int> stepsRunning{0};

// The values a scan leaves in the view besides its points.
void takeWorkingValues(ViewState& view, const ViewState& scanned) {
    view.curX = scanned.curX;
    view.curY = scanned.curY;
    view.curZ = scanned.curZ;
    view.sampleX = scanned.sampleX;
    view.sampleY = scanned.sampleY;
    view.sampleZ = scanned.sampleZ;
    view.iterZ = scanned.iterZ;
    view.iterZPrev = scanned.iterZPrev;
    view.iterC = scanned.iterC;
    view.cAbsSum = scanned.cAbsSum;
    view.iterations = scanned.iterations;
    view.towerSum = scanned.towerSum;
}

// Appends the step's points; false when the list cannot grow.
bool appendPoints(ViewState& view, const ViewState& scanned) {
    try {
        if (!view.vertices) view.vertices = std::make_unique<VertexList>();
        view.vertices->append(*scanned.vertices);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // Reached only once the append has succeeded, so the count leaves out points the list could
    // not take.
    view.vertexCountRun += scanned.vertexCountRun;
    return true;
}

}  // namespace

BackgroundStep::BackgroundStep(const ViewState& view, std::function<void()> whenDone) {
    copyWorkingState(scratch_, view);
    // An empty list and a zero count make the scratch hold this step's points alone, which is what
    // appendPoints() adds to the view.
    scratch_.vertices = std::make_unique<VertexList>();
    scratch_.vertexCountRun = 0;
    // Counted before the job exists, because its closing callback may subtract before this
    // constructor returns.
    stepsRunning.fetch_add(1);
    job_ = std::make_unique<BackgroundJob>(
        [this] {
            try {
                scanStepSlices(scratch_);
            } catch (const std::bad_alloc&) {
                outOfMemory_ = true;
            }
        },
        [whenDone = std::move(whenDone)] {
            stepsRunning.fetch_sub(1);
            if (whenDone) whenDone();
        });
}

ScanOutcome BackgroundStep::complete(ViewState& view) {
    wait();
    bool outOfMemory = outOfMemory_;
    if (!appendPoints(view, scratch_)) outOfMemory = true;
    takeWorkingValues(view, scratch_);
    return endStep(view, outOfMemory);
}

int backgroundStepsRunning() { return stepsRunning.load(); }

}  // namespace velmora
