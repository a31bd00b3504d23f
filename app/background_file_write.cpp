/*
 * Runs each file write as a job of its own and brings its result back to the thread that owns the
 * list. The job stores its result and time, then posts reportFinished() to the event queue, which
 * takes the finished writes out of the list and runs their reports. The copy functions at the end
 * give a write geometry of its own, so that it shares no arrays with the view.
 */
#include "app/background_file_write.h"

#include <QMetaObject>
#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace velmora {

BackgroundFileWrite::BackgroundFileWrite(QString path, Write write, Done done,
                                         std::function<void()> whenDone)
    : path_(std::move(path)), done_(std::move(done)) {
    clock_.start();
    // Made last, once the clock runs: the job may start at once, and its body uses path_, clock_,
    // result_ and seconds_.
    job_ = std::make_unique<BackgroundJob>(
        [this, write = std::move(write)] {
            result_ = write(path_.toStdString());
            seconds_ = static_cast<double>(clock_.elapsed()) / 1000.0;
        },
        std::move(whenDone));
}

void BackgroundFileWrite::report() const {
    if (done_) done_(result_, seconds_);
}

// Clearing the list waits for each job while events_ still stands, so a write that ends now can
// still post its event; that event is then dropped unreported.
BackgroundFileWrites::~BackgroundFileWrites() { writes_.clear(); }

void BackgroundFileWrites::start(const QString& path, BackgroundFileWrite::Write write,
                                 BackgroundFileWrite::Done done) {
    writes_.push_back(
        std::make_unique<BackgroundFileWrite>(path, std::move(write), std::move(done), [this] {
            // This runs on the write's thread, so it only posts an event; the list itself is
            // changed on the thread of events_.
            QMetaObject::invokeMethod(
                &events_, [this] { reportFinished(); }, Qt::QueuedConnection);
        }));
}

// Each finished write reports once, then goes; a report may run an event
// loop of its own (a message box), so the list is settled first.
void BackgroundFileWrites::reportFinished() {
    std::vector<std::unique_ptr<BackgroundFileWrite>> finished;
    for (auto& write : writes_)
        if (write->finished()) finished.push_back(std::move(write));
    // Moving a write out left a null pointer behind. If two writes end before the first event
    // runs, that event reports both and the second finds nothing to do.
    std::erase(writes_, nullptr);
    for (const auto& write : finished) write->report();
}

std::unique_ptr<ViewState> copyWithPoints(const ViewState& view) {
    auto copy = std::make_unique<ViewState>(ViewState::ForWorkingCopy{});
    copyWorkingState(*copy, view);
    if (view.vertices) copy->vertices = std::make_unique<VertexList>(*view.vertices);
    return copy;
}

std::unique_ptr<ViewState> copyWithMesh(const ViewState& view) {
    auto copy = std::make_unique<ViewState>(ViewState::ForWorkingCopy{});
    copyWorkingState(*copy, view);
    // A view without a mesh gives a copy without one; null is kept for an array that could not be
    // allocated.
    if (!hasMesh(view)) return copy;
    const std::size_t count = view.meshNodeCount;
    const auto from = meshArraysOf(view);
    const auto to = meshArraysOf(*copy);
    for (std::size_t n = 0; n < kMeshArrayCount; ++n) {
        *to[n] = MeshArray(new (std::nothrow) float[count]);
        if (!*to[n]) return nullptr;
        std::memcpy(to[n]->get(), from[n]->get(), count * sizeof(float));
    }
    // Set once every array is filled, so the count never promises nodes that are not there.
    copy->meshNodeCount = count;
    return copy;
}

}  // namespace velmora
