/*
 * Filters the window's update requests and swallows those that come too early in a busy time. A
 * swallowed request is remembered in held_, and either the timer or release() posts a new one.
 * That request passes through the same filter again, so letThrough() has the last word on every
 * repaint.
 */
#include "framework/paint_pacer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimerEvent>
#include <QWidget>
#include <algorithm>
#include <utility>

namespace velmora::fw {

PaintPacer::PaintPacer(QWidget& window, std::function<bool()> busy,
                       std::chrono::milliseconds interval)
    : QObject(&window), window_(window), busy_(std::move(busy)), interval_(interval) {
    window_.installEventFilter(this);
}

void PaintPacer::release() {
    if (held_ && !busy_()) repaintNow();
}

// A window repaints when its update request arrives; a request that is held
// back is sent again when its turn comes.
bool PaintPacer::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &window_ || event->type() != QEvent::UpdateRequest) return false;
    if (letThrough()) return false;
    held_ = true;
    if (!timer_.isActive()) {
        const auto waited = std::chrono::milliseconds(sinceRepaint_.elapsed());
        // With an interval of 100 ms and 30 ms gone, the timer waits 70 ms; the lower bound of 1
        // ms covers an interval that has just run out.
        const auto wait = std::max(interval_ - waited, std::chrono::milliseconds(1));
        timer_.start(static_cast<int>(wait.count()), Qt::PreciseTimer, this);
    }
    return true;
}

bool PaintPacer::letThrough() {
    if (!busy_()) {
        inBusyTime_ = false;
        held_ = false;
        timer_.stop();
        return true;
    }
    // The first request of a busy time only starts the clock and is held.
    if (!inBusyTime_) {
        inBusyTime_ = true;
        sinceRepaint_.start();
        return false;
    }
    if (sinceRepaint_.elapsed() < interval_.count()) return false;
    sinceRepaint_.start();
    held_ = false;
    timer_.stop();
    return true;
}

void PaintPacer::timerEvent(QTimerEvent* event) {
    if (event->timerId() != timer_.timerId()) return QObject::timerEvent(event);
    timer_.stop();
    if (held_) repaintNow();
}

void PaintPacer::repaintNow() {
    held_ = false;
    timer_.stop();
    // Posted rather than painted directly, and at low priority, so events already waiting are
    // handled first.
    QCoreApplication::postEvent(&window_, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
}

}  // namespace velmora::fw
