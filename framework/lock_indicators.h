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

}  // namespace velmora::fw
