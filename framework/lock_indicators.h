// The state of the keyboard's Caps Lock, Num Lock and Scroll Lock lights.
#pragma once

namespace velmora::fw {

struct LockStates {
    bool caps = false;
    bool num = false;
    bool scroll = false;

    bool operator==(const LockStates&) const = default;
};

// Read from the X server the application runs on; all off on any other
// platform or when the server does not report its indicators.
LockStates readLockStates();

// Asks the X server to report every change of the lock lights as an event
// of the application's connection; nothing on any other platform.
void watchLockChanges();
// Whether an event of the application's X connection (an
// xcb_generic_event_t) reports a change of the keyboard state or its
// lights.
bool isLockChangeEvent(const void* xcbEvent);

}  // namespace velmora::fw
