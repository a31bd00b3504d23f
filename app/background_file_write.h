// A file of the window's picture or geometry written on a thread of its own,
// so that a picture, point cloud or mesh of any size leaves the window
// answering while its bytes are made and written. What the file holds is
// copied first (a copy takes a small part of the time the writing takes), so
// the window may go on changing, recalculating or closing its picture
// meanwhile; the write goes on to its end all the same, and the program
// waits for it when it quits. Once done, the caller's report says what was
// written, or why nothing was.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "common/expected.h"
#include "fractal/view_state.h"
#include "jobs/background_job.h"

namespace velmora {

class BackgroundFileWrite {
public:
    // Writes the file at path from what it holds; gives a count for the
    // report (what it left out), or the message why nothing was written.
    using Write = std::function<Expected<std::size_t>(const std::string& path)>;
    // On the window's thread, from the event queue, once the write has ended.
    using Done = std::function<void(const Expected<std::size_t>& result, double seconds)>;

    // Starts; whenDone runs on the write's thread as the last thing it does.
    BackgroundFileWrite(QString path, Write write, Done done, std::function<void()> whenDone);
    // Waits for the write to end.
    ~BackgroundFileWrite() = default;
    BackgroundFileWrite(const BackgroundFileWrite&) = delete;
    BackgroundFileWrite& operator=(const BackgroundFileWrite&) = delete;

    bool finished() const { return job_->finished(); }
    // Once finished: runs done.
    void report() const;

private:
    QString path_;
    Done done_;
    QElapsedTimer clock_;
    Expected<std::size_t> result_{std::size_t{0}};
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

    void start(const QString& path, BackgroundFileWrite::Write write,
               BackgroundFileWrite::Done done);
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
