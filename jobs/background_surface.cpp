/*
 * Generates a surface into a working copy on a job's thread and swaps the result into the view on
 * request. The constructor records a memo of the view, copies it and starts the job, which writes
 * only scratch_ and status_. The owner can ask startedFrom() whether the view still matches that
 * memo, then call complete(), which waits before it reads either of them.
 */
#include "jobs/background_surface.h"

#include <atomic>
#include <utility>

#include "fractal/surface.h"
#include "fractal/surface_memo.h"
#include "jobs/background_release.h"

namespace velmora {

namespace {

std::atomic<int> surfacesRunning{0};

// The mesh and the fields generateSurface sets, from the record it ran on.
void takeSurface(ViewState& view, ViewState& generated) {
    const auto to = meshArraysOf(view);
    const auto from = meshArraysOf(generated);
    for (std::size_t n = 0; n < kMeshArrayCount; ++n) {
        // The old array is handed off before its slot is refilled; a plain move assignment would
        // let go of it on the calling thread instead.
        releaseInBackground(std::shared_ptr<float[]>(std::move(*to[n])));
        *to[n] = std::move(*from[n]);
    }
    view.meshNodeCount = generated.meshNodeCount;
    view.gridN = generated.gridN;
    view.gridN2 = generated.gridN2;
    view.nsq = generated.nsq;
    view.xMin = generated.xMin;
    view.yMin = generated.yMin;
    view.stepX = generated.stepX;
    view.stepY = generated.stepY;
    view.stepZ = generated.stepZ;
    view.power = generated.power;
    view.sliceIndex = generated.sliceIndex;
    view.sampleX = generated.sampleX;
    view.sampleY = generated.sampleY;
    view.sampleZ = generated.sampleZ;
    view.iterZ = generated.iterZ;
    view.iterZPrev = generated.iterZPrev;
    view.iterC = generated.iterC;
    view.cAbsSum = generated.cAbsSum;
    view.iterations = generated.iterations;
    view.towerSum = generated.towerSum;
    view.surfaceMemo = std::move(generated.surfaceMemo);
}

}  // namespace

BackgroundSurface::BackgroundSurface(const ViewState& view, std::function<void()> whenDone)
    : startMemo_(surfaceMemoOf(view)) {
    copyWorkingState(scratch_, view);
    // Raised before the job starts, since the closing callback can lower it at once. That callback
    // lowers it before whenDone runs, so whenDone no longer sees this surface counted.
    surfacesRunning.fetch_add(1);
    job_ = std::make_unique<BackgroundJob>([this] { status_ = generateSurface(scratch_); },
                                           [whenDone = std::move(whenDone)] {
                                               surfacesRunning.fetch_sub(1);
                                               if (whenDone) whenDone();
                                           });
}

bool BackgroundSurface::startedFrom(const ViewState& view) const {
    return surfaceMemoOf(view) == startMemo_;
}

GeometryStatus BackgroundSurface::complete(ViewState& view) {
    wait();
    // Any other status leaves view as it was. A good result can be taken once only, as
    // takeSurface() moves the arrays and the memo out of scratch_.
    if (status_ == GeometryStatus::ok) takeSurface(view, scratch_);
    return status_;
}

int backgroundSurfacesRunning() { return surfacesRunning.load(); }

}  // namespace velmora
