// Paces the repaints of a window while the program is busy with work that
// changes what the window shows many times a second (a calculation counting
// down its caption). A window holding an OpenGL view is composed as a whole
// on every repaint, which with a software OpenGL driver costs more than a
// short calculation itself; nobody can read a caption that lasts a few
// milliseconds anyway.
//
// While busy() holds, the window is repainted at most once per interval, the
// first time one interval after the busy time began; what changes in between
// is painted together. Once busy() no longer holds, release() paints what was
// held at once, so the end of the work shows without delay. The widgets'
// state (captions, texts, enabled buttons) changes as always; only the
// painting waits.
#pragma once

#include <QBasicTimer>
#include <QElapsedTimer>
#include <QObject>
#include <chrono>
#include <functional>

class QWidget;

namespace velmora::fw {

class PaintPacer final : public QObject {
public:
    PaintPacer(QWidget& window, std::function<bool()> busy, std::chrono::milliseconds interval);

    // Paints what was held if the window is no longer busy; called when the
    // busy state may have ended.
    void release();

    // True while a repaint waits for its turn.
    bool holding() const { return held_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    bool letThrough();
    void repaintNow();

    QWidget& window_;
    std::function<bool()> busy_;
    std::chrono::milliseconds interval_;
    QElapsedTimer sinceRepaint_;  // since the last repaint in the busy time, or its start
    bool inBusyTime_ = false;
    bool held_ = false;
    QBasicTimer timer_;
};

}  // namespace velmora::fw
