// The height maps of a window, generated on the worker threads. The window
// asks for one and goes on with its events: a generation that has finished
// within a moment is taken up at once, as if it had run on the window's
// thread; a longer one is taken up from the window's event queue once it is
// done, and the window shows its previous picture meanwhile. After a while
// it counts as busy: the status bar shows a busy bar and how to cancel.
// Cancelling (Escape, Abort, closing the window) stops it within
// milliseconds, whatever the iteration limit, and leaves the view's mesh as
// it was.
#pragma once

#include <QBasicTimer>
#include <QElapsedTimer>
#include <QObject>
#include <chrono>
#include <functional>
#include <memory>

#include "fractal/geometry_memory.h"
#include "fractal/view_state.h"

namespace velmora {

class BackgroundSurface;

// How long the window's thread waits for a generation before it goes on, and
// how long a generation runs before it counts as busy.
inline constexpr std::chrono::microseconds kSurfaceQuietWait{2000};
inline constexpr std::chrono::milliseconds kSurfaceBusyAfter{500};

class SurfaceGeneration final : public QObject {
public:
    // What the mesh is for: the picture of surface mode (a new window, a
    // restart), the point-cloud frame that draws it with the points, or a
    // file of it to be written.
    enum class Use { picture, frame, file };

    // finished runs from the event queue once a generation that did not
    // finish at once has finished; busyChanged when it starts or stops
    // counting as busy.
    SurfaceGeneration(std::function<void()> finished, std::function<void()> busyChanged);
    // Cancels a running generation; its thread ends by itself.
    ~SurfaceGeneration() override;
    SurfaceGeneration(const SurfaceGeneration&) = delete;
    SurfaceGeneration& operator=(const SurfaceGeneration&) = delete;

    // Starts a generation from view's parameters, cancelling one that runs.
    // True when it has finished within kSurfaceQuietWait: then take() it now.
    bool start(const ViewState& view, Use use);

    // Whether a generation runs (or has finished and waits to be taken).
    bool running() const { return surface_ != nullptr; }
    Use use() const { return use_; }
    bool finished() const;
    // Running for kSurfaceBusyAfter or longer.
    bool busy() const { return running() && busy_; }

    // Stops the running generation; nothing is taken. Its thread ends by
    // itself, within milliseconds (app/stopping_jobs.h).
    void cancel();

    // Once finished: its status, the mesh put into view when ok. A mesh for
    // a frame is taken only while view holds what it started from; nullopt
    // when it does not (a frame should ask again).
    std::optional<GeometryStatus> take(ViewState& view);

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void stop();
    void setBusy(bool busy);
    void generationEnded(unsigned serial);

    std::function<void()> finished_;
    std::function<void()> busyChanged_;
    std::unique_ptr<BackgroundSurface> surface_;
    Use use_ = Use::picture;
    bool busy_ = false;
    // Told apart in the events the generations post, so that the event of
    // one cancelled does not take up its successor early.
    unsigned serial_ = 0;
    // What the generations' events reach this by; gone with it.
    std::shared_ptr<SurfaceGeneration*> self_ = std::make_shared<SurfaceGeneration*>(this);
    QBasicTimer busyTimer_;
};

}  // namespace velmora
