/*
 * Runs each boundary mesh export on a thread of its own while the window's thread looks on. The
 * export stores its latest stage and share of the work under a mutex; a 100 ms timer, or a queued
 * call as an export ends, has the window's thread copy these into the progress window. The result
 * and the seconds are stored without the mutex, so they may be read only once finished() is true.
 * A cancelled export stays in the list until its thread has ended.
 */
#include "app/background_mesh_export.h"

#include <QMetaObject>
#include <algorithm>
#include <utility>

#include "export/boundary_mesh_file.h"

namespace velmora {

namespace {

// How often the progress windows show the latest figures.
constexpr int kProgressIntervalMs = 100;

}  // namespace

BackgroundMeshExport::BackgroundMeshExport(MeshExportRequest request,
                                           std::function<void()> whenDone)
    : request_(std::move(request)) {
    clock_.start();
    job_ = std::make_unique<BackgroundJob>(
        [this] {
            // The job's flag: the lattice's workers look at it too.
            const CancelFlag* cancel = currentCancelFlag();
            // A copy takes the flag, so request_ stays unchanged while the thread runs and the
            // report gets it as it was started.
            BoundaryLattice lattice = request_.lattice;
            lattice.iteration.cancel = cancel;
            result_ = writeBoundaryMeshFile(request_.path.toStdString(), request_.format, lattice,
                                            request_.options, request_.colours,
                                            [this, cancel](PrintStage stage, double done) {
                                                return told(stage, done, cancel);
                                            });
            seconds_ = static_cast<double>(clock_.elapsed()) / 1000.0;
        },
        std::move(whenDone));
}

bool BackgroundMeshExport::told(PrintStage stage, double done, const CancelFlag* cancel) {
    {
        const std::lock_guard lock(mutex_);
        progress_ = {stage, done};
    }
    return !cancelRequested(cancel);
}

BackgroundMeshExport::Progress BackgroundMeshExport::progress() const {
    const std::lock_guard lock(mutex_);
    return progress_;
}

BackgroundMeshExports::BackgroundMeshExports(QWidget* owner) : owner_(owner) {
    timer_.setInterval(kProgressIntervalMs);
    QObject::connect(&timer_, &QTimer::timeout, &events_, [this] { update(); });
}

BackgroundMeshExports::~BackgroundMeshExports() {
    // Every job is told to stop before the first one is waited for, so the waits overlap instead
    // of adding up.
    for (const auto& running : exports_) running->job->cancel();
    exports_.clear();
}

void BackgroundMeshExports::start(MeshExportRequest request, const QString& task, Report report) {
    auto running = std::make_unique<Running>();
    // Moving the unique_ptr into exports_ leaves the Running where it is, so this pointer holds as
    // long as the entry lives.
    Running* entry = running.get();
    // Cancelled, the export is no longer shown; it goes once its thread ends.
    running->window =
        std::make_unique<BoundaryMeshProgress>(owner_, task, [entry] { entry->job->cancel(); });
    running->report = std::move(report);
    running->job = std::make_unique<BackgroundMeshExport>(std::move(request), [this] {
        // Queued, because this runs on the export's thread while update() touches widgets; by the
        // time it runs, the entry is in exports_ even if the export ended at once.
        QMetaObject::invokeMethod(
            &events_, [this] { update(); }, Qt::QueuedConnection);
    });
    exports_.push_back(std::move(running));
    timer_.start();
}

// A report may run an event loop of its own (a message box), so the list
// is settled first.
void BackgroundMeshExports::update() {
    std::vector<std::unique_ptr<Running>> ended;
    for (auto& running : exports_) {
        if (running->job->finished()) {
            ended.push_back(std::move(running));
            continue;
        }
        const BackgroundMeshExport::Progress progress = running->job->progress();
        running->window->show(QString::fromUtf8(printStageText(progress.stage)), progress.done);
    }
    // The entries moved to ended left null pointers behind.
    std::erase(exports_, nullptr);
    // Stopped before the reports, since one of them may start a new export, which needs the timer
    // running.
    if (exports_.empty()) timer_.stop();
    for (const auto& running : ended) {
        running->window.reset();
        if (running->report)
            running->report(running->job->request(), running->job->result(),
                            running->job->seconds());
    }
}

}  // namespace velmora
