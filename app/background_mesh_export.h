// Boundary mesh exports on threads of their own, each with its progress
// window, so that the window goes on answering however large the lattice:
// the lattice, options and colours are copied when the export starts, the
// view may change or close meanwhile. Cancel stops an export and writes
// nothing; when the program quits, the exports still running are cancelled.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "app/boundary_mesh_progress.h"
#include "common/expected.h"
#include "export/mesh_formats.h"
#include "fractal/view_state.h"
#include "jobs/background_job.h"
#include "mesh/boundary_lattice.h"
#include "mesh/print_options.h"
#include "mesh/print_pipeline.h"

class QWidget;

namespace velmora {

struct MeshExportRequest {
    QString path;
    MeshFormat format = MeshFormat::stl;
    PrintOptions options;
    BoundaryLattice lattice;
    ViewParameters colours;  // the colour rule's offsets and scales
};

// What an export ends with: the figures of the file written, nullopt when
// cancelled, or the message why nothing was written.
using MeshExportResult = Expected<std::optional<PrintFigures>>;

// One export on its own thread.
class BackgroundMeshExport {
public:
    // Starts; whenDone runs on the export's thread as the last thing it does.
    BackgroundMeshExport(MeshExportRequest request, std::function<void()> whenDone);
    // Cancels the export and waits for its thread.
    ~BackgroundMeshExport() = default;
    BackgroundMeshExport(const BackgroundMeshExport&) = delete;
    BackgroundMeshExport& operator=(const BackgroundMeshExport&) = delete;

    const MeshExportRequest& request() const { return request_; }
    bool finished() const { return job_->finished(); }
    void cancel() { job_->cancel(); }

    struct Progress {
        PrintStage stage = PrintStage::classifying;
        double done = 0.0;  // of the whole work
    };
    // What the export told last.
    Progress progress() const;
    // Once finished.
    const MeshExportResult& result() const { return result_; }
    double seconds() const { return seconds_; }

private:
    bool told(PrintStage stage, double done, const CancelFlag* cancel);

    MeshExportRequest request_;
    mutable std::mutex mutex_;
    Progress progress_;
    MeshExportResult result_{std::optional<PrintFigures>{}};
    double seconds_ = 0.0;
    QElapsedTimer clock_;
    std::unique_ptr<BackgroundJob> job_;  // last: it ends before the rest goes
};

// The exports running in the program, each with its progress window over
// owner; each reports from the event queue once done and goes. Cancels and
// waits for those still running when it ends.
class BackgroundMeshExports {
public:
    // Runs on the window's thread once an export has ended; a cancelled one
    // ends with nullopt, unless its file was whole already.
    using Report = std::function<void(const MeshExportRequest& request,
                                      const MeshExportResult& result, double seconds)>;

    explicit BackgroundMeshExports(QWidget* owner);
    ~BackgroundMeshExports();
    BackgroundMeshExports(const BackgroundMeshExports&) = delete;
    BackgroundMeshExports& operator=(const BackgroundMeshExports&) = delete;

    // task: the first line of the progress window.
    void start(MeshExportRequest request, const QString& task, Report report);
    int running() const { return static_cast<int>(exports_.size()); }

private:
    struct Running {
        std::unique_ptr<BoundaryMeshProgress> window;
        Report report;
        std::unique_ptr<BackgroundMeshExport> job;  // last: it ends first
    };

    // Shows each export's progress; reports and drops those ended.
    void update();

    QObject events_;  // first: the exports' events are dropped with it, after them
    QWidget* owner_;
    QTimer timer_;
    std::vector<std::unique_ptr<Running>> exports_;
};

}  // namespace velmora
