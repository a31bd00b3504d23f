// velmora: the viewer.
#include <QApplication>
#include <QMessageBox>
#include <QStringList>

#include <cstdio>

#include "app/opengl_check.h"
#include "app/velmora_app.h"
#include "framework/gl_driver_pin.h"

namespace {

constexpr const char* kHelp =
    "Usage: velmora [FILE]\n"
    "A viewer for three-dimensional quaternion fractals.\n"
    "FILE, when given, is opened as a document (a bitmap the picture is saved to).\n"
    "\n"
    "  -h, --help     show this help and exit\n"
    "      --version  show the version and exit\n";

// Answers --help and --version; true when the program should end.
bool answeredFromCommandLine(const QStringList& arguments, int& status) {
    for (const QString& argument : arguments) {
        if (argument == QStringLiteral("--help") || argument == QStringLiteral("-h")) {
            std::fputs(kHelp, stdout);
            status = 0;
            return true;
        }
        if (argument == QStringLiteral("--version")) {
            std::printf("velmora (Velmora) %s\n", VELMORA_VERSION_TEXT);
            status = 0;
            return true;
        }
    }
    return false;
}


}  // namespace

int main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    int status = 0;
    if (answeredFromCommandLine(arguments, status)) return status;

    velmora::requestDrawingSurfaceFormat();
    QApplication qtApplication(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    if (const QString problem = velmora::openGlProblem(); !problem.isEmpty()) {
        const QString text = QStringLiteral("OpenGL is not usable here: %1\nThe pictures stay empty.")
                                 .arg(problem);
        std::fprintf(stderr, "velmora: %s\n", text.toLocal8Bit().constData());
        QMessageBox::warning(nullptr, QStringLiteral("Velmora"), text);
    }
    velmora::CVelmoraApp app;
    app.setCommandLine(arguments);
    status = app.run();
    velmora::fw::keepOpenGlDriversLoaded();
    return status;
}
