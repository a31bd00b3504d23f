/*
 * Two sources drive the idle calls: the application-wide event filter sets idle_ and resets
 * count_, and the dispatcher's aboutToBlock signal makes the call. When the function returns true,
 * wakeUp keeps the dispatcher from sleeping, so the signal comes round again.
 */
#include "framework/idle_hook.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEvent>
#include <QThread>
#include <utility>

namespace velmora::fw {

IdleHook::IdleHook(Function function) : function_(std::move(function)) {
    QCoreApplication::instance()->installEventFilter(this);
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
            &IdleHook::onAboutToBlock, Qt::DirectConnection);
}

IdleHook::~IdleHook() {
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

bool IdleHook::eventFilter(QObject* watched, QEvent* event) {
    // An event handled between two calls starts the count again; after a
    // call that returned false it is what makes the next call happen.
    if (!inFunction_ && endsIdleWait(event)) {
        idle_ = true;
        count_ = 0;
    }
    return QObject::eventFilter(watched, event);
}

void IdleHook::onAboutToBlock() {
    // Returning here leaves idle_ as it is, so a call held back by a dialog is made after the
    // dialog has gone.
    if (!idle_ || inFunction_ || suspended()) return;
    inFunction_ = true;
    // A function that returns true, true, false is called with 0, 1 and 2.
    const bool more = function_(count_++);
    inFunction_ = false;
    if (more)
        QAbstractEventDispatcher::instance()->wakeUp();
    else
        idle_ = false;
}

bool IdleHook::suspended() {
    // The application's own loop is level 1, so a higher level means a nested loop.
    return QApplication::activeModalWidget() != nullptr ||
           QApplication::activePopupWidget() != nullptr ||
           QThread::currentThread()->loopLevel() > 1;
}

bool IdleHook::endsIdleWait(const QEvent* event) {
    // If repaints counted, an idle function that causes one would set itself going again without
    // end.
    switch (event->type()) {
        case QEvent::Paint:
        case QEvent::UpdateRequest:
        case QEvent::UpdateLater:
        case QEvent::Expose:
            return false;
        default:
            return true;
    }
}

}  // namespace velmora::fw
