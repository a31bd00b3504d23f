// One calculation step whose slices are scanned on a thread of its own (which
// spreads the lines over the worker pool) while the window's thread goes on
// with its events. The window's thread starts it once the step's restart is
// done (beginStep), looks now and then whether it has finished, and then
// completes it: the points are appended in scan order and the view is left
// exactly as a step on the window's thread (advanceScan) leaves it. A
// cancelled step stops within milliseconds, whatever the iteration limit,
// and contributes nothing.
#pragma once

#include <functional>
#include <memory>

#include "fractal/calculation.h"
#include "fractal/view_state.h"
#include "jobs/background_job.h"

namespace velmora {

class BackgroundStep {
public:
    // Copies what the scan reads from view and starts the scan. whenDone
    // runs on the step's thread as the last thing it does, cancelled or not.
    BackgroundStep(const ViewState& view, std::function<void()> whenDone);
    // Cancels the step and waits for its thread.
    ~BackgroundStep() = default;
    BackgroundStep(const BackgroundStep&) = delete;
    BackgroundStep& operator=(const BackgroundStep&) = delete;

    bool finished() const { return job_->finished(); }
    void cancel() { job_->cancel(); }
    // Waits until the scan has finished.
    void wait() { job_->wait(); }

    // Once the scan has finished and was not cancelled: appends the step's
    // points to view, takes over its working values, then endStep.
    ScanOutcome complete(ViewState& view);

private:
    ViewState scratch_{ViewState::ForWorkingCopy{}};
    bool outOfMemory_ = false;
    std::unique_ptr<BackgroundJob> job_;  // last: it stops before the rest goes
};

// Background steps started and not yet finished, in the whole process.
int backgroundStepsRunning();

}  // namespace velmora
