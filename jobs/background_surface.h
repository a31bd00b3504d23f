// One surface generation on a thread of its own, into a mesh of its own: the
// view keeps its mesh until complete() puts the new one in, so that a
// cancelled generation leaves the previous picture. The new mesh is the one
// generateSurface makes in place, to the bit.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "fractal/geometry_memory.h"
#include "fractal/view_state.h"
#include "jobs/background_job.h"

namespace velmora {

class BackgroundSurface {
public:
    // Copies what the generation reads from view and starts it. whenDone
    // runs on the generation's thread as the last thing it does.
    BackgroundSurface(const ViewState& view, std::function<void()> whenDone);
    // Cancels the generation and waits for its thread.
    ~BackgroundSurface() = default;
    BackgroundSurface(const BackgroundSurface&) = delete;
    BackgroundSurface& operator=(const BackgroundSurface&) = delete;

    bool finished() const { return job_->finished(); }
    void cancel() { job_->cancel(); }
    bool cancelled() const { return job_->cancelled(); }
    void wait() { job_->wait(); }
    bool waitFor(std::chrono::microseconds timeout) { return job_->waitFor(timeout); }

    // True while view holds what the generation started from: the same
    // parameters, the same working values it passes through and the same
    // mesh, so that its result is the one generateSurface would make in
    // view now.
    bool startedFrom(const ViewState& view) const;

    // Once the generation has finished and was not cancelled: its status;
    // when ok, the new mesh and everything generateSurface sets are put into
    // view.
    GeometryStatus complete(ViewState& view);

private:
    std::vector<std::uint64_t> startMemo_;
    ViewState scratch_{ViewState::ForWorkingCopy{}};
    GeometryStatus status_ = GeometryStatus::ok;
    std::unique_ptr<BackgroundJob> job_;  // last: it stops before the rest goes
};

// Background surfaces started and not yet finished, in the whole process.
int backgroundSurfacesRunning();

}  // namespace velmora
