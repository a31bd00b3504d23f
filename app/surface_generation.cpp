/*
 * Runs one mesh generation at a time: start hands the view to a background job and waits briefly
 * for it. A job that outlasts the wait reports through a queued event, and take then completes it
 * into the view. Replaced or cancelled jobs go to letStop, so the window's thread goes on without
 * them.
 */
#include "app/surface_generation.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QTimerEvent>

#include "app/stopping_jobs.h"
#include "jobs/background_surface.h"

namespace velmora {

SurfaceGeneration::SurfaceGeneration(std::function<void()> finished,
                                     std::function<void()> busyChanged)
    : finished_(std::move(finished)), busyChanged_(std::move(busyChanged)) {}

SurfaceGeneration::~SurfaceGeneration() { letStop(std::move(surface_)); }

bool SurfaceGeneration::start(const ViewState& view, Use use) {
    stop();
    use_ = use;
    // With serial_ at 2, a late event that carries 1 is ignored by generationEnded.
    const unsigned serial = ++serial_;
    // From the generation's thread once it is done, cancelled or not: its
    // event ends the window's wait for events, and the window takes it up.
    const std::weak_ptr<SurfaceGeneration*> self = self_;
    surface_ = std::make_unique<BackgroundSurface>(view, [self, serial] {
        QCoreApplication* app = QCoreApplication::instance();
        if (!app) return;
        QMetaObject::invokeMethod(
            app,
            [self, serial] {
                // Comes before the lock, so ended jobs are deleted even when this object is gone.
                sweepStoppedJobs();
                if (const auto generation = self.lock()) (*generation)->generationEnded(serial);
            },
            Qt::QueuedConnection);
    });
    // The job's event may still arrive after a true return; once take has emptied surface_,
    // generationEnded ignores it.
    if (surface_->waitFor(kSurfaceQuietWait)) return true;
    busyTimer_.start(static_cast<int>(kSurfaceBusyAfter.count()), this);
    return false;
}

bool SurfaceGeneration::finished() const { return surface_ && surface_->finished(); }

void SurfaceGeneration::cancel() { stop(); }

std::optional<GeometryStatus> SurfaceGeneration::take(ViewState& view) {
    if (!finished()) return std::nullopt;
    // Moved out first, so running() is already false when setBusy calls busyChanged_; the job is
    // deleted on return.
    const std::unique_ptr<BackgroundSurface> surface = std::move(surface_);
    busyTimer_.stop();
    setBusy(false);
    if (surface->cancelled()) return std::nullopt;
    if (use_ == Use::frame && !surface->startedFrom(view)) return std::nullopt;
    return surface->complete(view);
}

void SurfaceGeneration::timerEvent(QTimerEvent* event) {
    if (event->timerId() != busyTimer_.timerId()) return QObject::timerEvent(event);
    busyTimer_.stop();
    if (running() && !finished()) setBusy(true);
}

void SurfaceGeneration::generationEnded(unsigned serial) {
    if (serial == serial_ && surface_ && surface_->finished() && finished_) finished_();
}

void SurfaceGeneration::stop() {
    letStop(std::move(surface_));
    busyTimer_.stop();
    setBusy(false);
}

void SurfaceGeneration::setBusy(bool busy) {
    if (busy_ == busy) return;
    busy_ = busy;
    if (busyChanged_) busyChanged_();
}

}  // namespace velmora
