// A file of the window's geometry written on a thread of its own, so that a
// point cloud or mesh of any size leaves the window answering while its text
// is made and written. The geometry is copied first (a copy takes a small
// part of the time the text takes), so the window may go on changing,
// recalculating or closing its picture meanwhile; the write goes on to its
// end all the same, and the program waits for it when it quits. Once done,
// the status bar says what was written, or a message says why nothing was.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "common/expected.h"
#include "common/output_file.h"
#include "fractal/background_job.h"
#include "fractal/view_state.h"

namespace velmora {

class BackgroundFileWrite {
public:
    // write makes the file at path from the copy of the view; it gives how
    // many entries it left out, or why it failed. done runs on the window's
    // thread, from the event queue, once the file is written or has failed.
    using Write = std::function<Expected<std::size_t, FileError>(const std::string& path,
                                                                 const ViewState& copy)>;
    using Done =
        std::function<void(const Expected<std::size_t, FileError>& result, double seconds)>;

    // Takes the copy of the view's geometry and starts; whenDone runs on the
    // write's thread as the last thing it does.
    BackgroundFileWrite(std::unique_ptr<ViewState> copy, QString path, Write write, Done done,
                        std::function<void()> whenDone);
    // Waits for the write to end.
    ~BackgroundFileWrite() = default;
    BackgroundFileWrite(const BackgroundFileWrite&) = delete;
    BackgroundFileWrite& operator=(const BackgroundFileWrite&) = delete;

    bool finished() const { return job_->finished(); }
    // Once finished: runs done.
    void report() const;

private:
    std::unique_ptr<ViewState> copy_;
    QString path_;
    Done done_;
    QElapsedTimer clock_;
    Expected<std::size_t, FileError> result_{std::size_t{0}};
    double seconds_ = 0.0;
    std::unique_ptr<BackgroundJob> job_;  // last: it ends before the rest goes
};

// The writes running in the program; each reports from the event queue once
// done and goes. Waits for those still running when it ends.
class BackgroundFileWrites {
public:
    BackgroundFileWrites() = default;
    ~BackgroundFileWrites();
    BackgroundFileWrites(const BackgroundFileWrites&) = delete;
    BackgroundFileWrites& operator=(const BackgroundFileWrites&) = delete;

    void start(std::unique_ptr<ViewState> copy, const QString& path,
               BackgroundFileWrite::Write write, BackgroundFileWrite::Done done);
    int running() const { return static_cast<int>(writes_.size()); }

private:
    void reportFinished();

    QObject events_;  // first: the writes' events are dropped with it, after them
    std::vector<std::unique_ptr<BackgroundFileWrite>> writes_;
};

// Copies of a view's geometry for a write: the working state with the point
// list, or with the mesh arrays (null when memory runs out; the point list
// throws std::bad_alloc then).
std::unique_ptr<ViewState> copyWithPoints(const ViewState& view);
std::unique_ptr<ViewState> copyWithMesh(const ViewState& view);

}  // namespace velmora
