// Tells when the lock keys may have changed, so that their states are read
// from the X server only then and not in every idle pass: a round trip
// there costs more than the rest of an idle pass.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

namespace velmora::fw {

class LockKeyWatch final : public QObject, public QAbstractNativeEventFilter {
public:
    // Needs the application object; watches until destroyed.
    explicit LockKeyWatch(QObject* parent);
    ~LockKeyWatch() override;

    // Whether a key event, a change of the active window or a keyboard state
    // change of the X server came since the last call (true the first time).
    bool takeChange();

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool changed_ = true;
};

}  // namespace velmora::fw
