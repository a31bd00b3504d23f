#include "framework/lock_indicators.h"

#include <QGuiApplication>

// Xlib last: its macros (None, Bool, Status, ...) clash with Qt's names.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <xcb/xcb.h>

namespace velmora::fw {

namespace {

Display* x11Display() {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app) return nullptr;
    auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->display() : nullptr;
}

// The bit of the named indicator in the mask XkbGetIndicatorState returns;
// 0 when the server has no such indicator.
unsigned int indicatorBit(Display* display, const char* name) {
    const Atom atom = XInternAtom(display, name, True);
    if (atom == 0) return 0;
    int index = -1;
    if (!XkbGetNamedIndicator(display, atom, &index, nullptr, nullptr, nullptr)) return 0;
    return index >= 0 && index < 32 ? 1u << index : 0;
}

struct IndicatorBits {
    unsigned int caps;
    unsigned int num;
    unsigned int scroll;
};

// The type of every keyboard-extension event; -1 without the extension.
int keyboardEventType() {
    static const int type = [] {
        Display* display = x11Display();
        int opcode = 0, event = 0, error = 0;
        int major = XkbMajorVersion, minor = XkbMinorVersion;
        if (!display || !XkbQueryExtension(display, &opcode, &event, &error, &major, &minor))
            return -1;
        return event;
    }();
    return type;
}

}  // namespace

void watchLockChanges() {
    Display* display = x11Display();
    if (!display || keyboardEventType() < 0) return;
    XkbSelectEvents(display, XkbUseCoreKbd, XkbIndicatorStateNotifyMask,
                    XkbIndicatorStateNotifyMask);
    XFlush(display);
}

bool isLockChangeEvent(const void* xcbEvent) {
    const auto* event = static_cast<const xcb_generic_event_t*>(xcbEvent);
    // The keyboard extension's events share one type; the second byte
    // tells them apart.
    if ((event->response_type & 0x7f) != keyboardEventType()) return false;
    return event->pad0 == XkbStateNotify || event->pad0 == XkbIndicatorStateNotify;
}

LockStates readLockStates() {
    Display* display = x11Display();
    if (!display) return {};
    // One display per process; the indicator numbers are looked up once.
    static const IndicatorBits bits{indicatorBit(display, "Caps Lock"),
                                    indicatorBit(display, "Num Lock"),
                                    indicatorBit(display, "Scroll Lock")};
    unsigned int state = 0;
    if (XkbGetIndicatorState(display, XkbUseCoreKbd, &state) != Success) return {};
    return {(state & bits.caps) != 0, (state & bits.num) != 0, (state & bits.scroll) != 0};
}

}  // namespace velmora::fw
