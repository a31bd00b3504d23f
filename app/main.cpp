// velmora: the viewer.
#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <cstdio>

#include "app/display_check.h"
#include "app/opengl_check.h"
#include "app/velmora_app.h"
#include "app/viewer_command_line.h"
#include "app/viewer_options.h"
#include "common/large_blocks.h"
#include "framework/gl_driver_pin.h"

namespace {

constexpr int kExitSuccess = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

void printError(const QString& message) {
    std::fprintf(stderr, "velmora: %s\n", message.toLocal8Bit().constData());
}

// Writes the answer to --help or --version; a failure when it could not be
// written whole (a full disk, a closed pipe).
int answer(const QString& text) {
    const QByteArray bytes = text.toLocal8Bit();
    // fputs may only fill the buffer, so a full disk can show first at the flush; both have to
    // succeed.
    const bool written = std::fputs(bytes.constData(), stdout) >= 0 && std::fflush(stdout) == 0;
    if (written) return kExitSuccess;
    printError(QStringLiteral("cannot write to the standard output"));
    return kExitFailure;
}

}  // namespace

int main(int argc, char** argv) {
    velmora::takeLargeBlocksFromTheSystem();
    QStringList arguments;
    // Starts at 1 to leave out the program's name.
    for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    // Parsed before any QApplication exists, so that --help, --version and a usage error are
    // answered without a display.
    const velmora::ViewerCommandLine commandLine = velmora::parseViewerCommandLine(arguments);
    using Action = velmora::ViewerCommandLine::Action;
    switch (commandLine.action) {
        case Action::usageError:
            printError(commandLine.usageError);
            std::fputs(velmora::viewerUsageHint().toLocal8Bit().constData(), stderr);
            return kExitUsage;
        case Action::help:
            return answer(velmora::viewerHelpText());
        case Action::version:
            return answer(QString::fromStdString(velmora::viewerVersionText()));
        case Action::run:
            break;
    }
    if (const QString problem = velmora::displayProblem(commandLine); !problem.isEmpty()) {
        printError(problem);
        return kExitFailure;
    }

    velmora::requestDrawingSurfaceFormat();
    // Gets the full argument list, because Qt reads its own options, such as -platform, from it.
    QApplication qtApplication(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    // Asked only now, since testing a context needs the QApplication. A problem is told on stderr
    // and in a message box, but the viewer still starts, with empty pictures.
    if (const QString problem = velmora::openGlProblem(); !problem.isEmpty()) {
        const QString text =
            QStringLiteral("OpenGL is not usable here: %1\nThe pictures stay empty.").arg(problem);
        printError(text);
        QMessageBox::warning(nullptr, QStringLiteral("Velmora"), text);
    }
    velmora::lowerBackgroundWorkPriority();
    velmora::CVelmoraApp app;
    // At most one file is passed on; without one the list is empty.
    app.setCommandLine(commandLine.file.isEmpty() ? QStringList{} : QStringList{commandLine.file});
    const int status = app.run();
    // Comes after run has returned but before app and qtApplication are destroyed, which happens
    // in that order as main returns.
    velmora::fw::keepOpenGlDriversLoaded();
    return status;
}
