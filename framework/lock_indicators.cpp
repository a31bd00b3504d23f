#include "framework/lock_indicators.h"

#include <QGuiApplication>

// Xlib last: its macros (None, Bool, Status, ...) clash with Qt's names.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>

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

}  // namespace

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
