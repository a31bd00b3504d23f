/*
 * Both filters only set changed_ and let their events pass; takeChange reads and clears it, so
 * many events between two calls lead to a single read of the lock states.
 */
#include "framework/lock_key_watch.h"

#include <QCoreApplication>
#include <QEvent>

#include "framework/lock_indicators.h"

namespace velmora::fw {

LockKeyWatch::LockKeyWatch(QObject* parent) : QObject(parent) {
    QCoreApplication::instance()->installEventFilter(this);
    // Changes of the lights arrive as native X events; without the keyboard extension only the Qt
    // events in eventFilter mark a change.
    QCoreApplication::instance()->installNativeEventFilter(this);
    watchLockChanges();
}

LockKeyWatch::~LockKeyWatch() {
    if (QCoreApplication* app = QCoreApplication::instance()) {
        app->removeNativeEventFilter(this);
        app->removeEventFilter(this);
    }
}

bool LockKeyWatch::takeChange() {
    const bool changed = changed_;
    changed_ = false;
    return changed;
}

bool LockKeyWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    // The type is tested first because isLockChangeEvent casts message to an xcb event unchecked.
    if (eventType == "xcb_generic_event_t" && isLockChangeEvent(message)) changed_ = true;
    return false;
}

bool LockKeyWatch::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        // The locks may have been switched while another program had the keyboard, so coming back
        // counts as a change.
        case QEvent::ApplicationStateChange:
        case QEvent::WindowActivate:
        case QEvent::FocusIn:
            changed_ = true;
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace velmora::fw
