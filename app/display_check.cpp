#include "app/display_check.h"

#include <xcb/xcb.h>

#include <QtGlobal>

#include "app/viewer_command_line.h"

namespace velmora {

namespace {

// The platform Qt will use: the -platform option, else QT_QPA_PLATFORM
// ("xcb" is Qt's default here).
QString platformName(const ViewerCommandLine& commandLine) {
    if (!commandLine.platform.isEmpty()) return commandLine.platform;
    const QString fromEnvironment = qEnvironmentVariable("QT_QPA_PLATFORM");
    return fromEnvironment.isEmpty() ? QStringLiteral("xcb") : fromEnvironment;
}

bool canConnect(const QString& display) {
    const QByteArray name = display.toLocal8Bit();
    xcb_connection_t* connection = xcb_connect(name.constData(), nullptr);
    const bool connected = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return connected;
}

}  // namespace

QString displayProblem(const ViewerCommandLine& commandLine) {
    // A list ("xcb;offscreen") falls back by itself; only X11 alone is checked.
    if (platformName(commandLine) != QStringLiteral("xcb")) return {};
    const QString display =
        commandLine.display.isEmpty() ? qEnvironmentVariable("DISPLAY") : commandLine.display;
    if (display.isEmpty())
        return QStringLiteral("cannot open a window: no display (DISPLAY is not set)");
    if (!canConnect(display))
        return QStringLiteral("cannot open a window: cannot connect to the display \"%1\"")
            .arg(display);
    return {};
}

}  // namespace velmora
