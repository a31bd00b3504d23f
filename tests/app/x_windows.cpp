/*
 * Runs xdotool as a child process under the timeout command and hands back its exit code and
 * trimmed output; the window search repeats that call until it gets an id or gives up.
 */
#include "tests/app/x_windows.h"

#include <QElapsedTimer>
#include <QProcess>

namespace velmora::testing {

XdotoolResult xdotool(const QStringList& arguments) {
    QProcess process;
    process.start(
        QStringLiteral("timeout"),
        QStringList{QString::number(kXdotoolWaitSeconds), QStringLiteral("xdotool")} + arguments);
    XdotoolResult result;
    // Waits ten seconds longer than the limit given to timeout, so that timeout can end xdotool
    // first.
    if (!process.waitForFinished((kXdotoolWaitSeconds + 10) * 1000)) return result;
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
    return result;
}

QString waitForWindow(const QString& titlePattern) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < kXdotoolWaitSeconds * 1000) {
        const XdotoolResult found =
            xdotool({QStringLiteral("search"), QStringLiteral("--sync"),
                     QStringLiteral("--onlyvisible"), QStringLiteral("--name"), titlePattern});
        // Several windows can match, one id to a line; the first is taken.
        if (found.exitCode == 0 && !found.out.isEmpty()) return found.out.section(u'\n', 0, 0);
        if (found.exitCode == -1) break;  // it waited its whole time
    }
    return {};
}

}  // namespace velmora::testing
