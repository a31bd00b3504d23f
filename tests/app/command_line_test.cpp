// The viewer's command line as a shell runs it: the real program in its own
// process, judged by its exit status, what it prints and the window it shows.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTextStream>
#include <string>
#include <vector>

#include "tests/app/x_windows.h"
#include "tests/framework/qstring_printer.h"

namespace velmora::testing {
namespace {

constexpr int kWaitMs = 60000;

struct ViewerRun {
    int exitCode = -1;  // -1 when the program did not end normally
    QString out;
    QString err;
};

// Runs the viewer to its end; stdout goes to outputFile when one is given.
ViewerRun runViewer(const QStringList& arguments, const QProcessEnvironment& environment,
                    const QString& outputFile = QString()) {
    QProcess viewer;
    viewer.setProcessEnvironment(environment);
    if (!outputFile.isEmpty()) viewer.setStandardOutputFile(outputFile);
    viewer.start(QStringLiteral(VELMORA_BINARY), arguments);
    ViewerRun run;
    if (!viewer.waitForFinished(kWaitMs)) {
        viewer.kill();
        viewer.waitForFinished(kWaitMs);
        return run;
    }
    if (viewer.exitStatus() == QProcess::NormalExit) run.exitCode = viewer.exitCode();
    run.out = QString::fromLocal8Bit(viewer.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(viewer.readAllStandardError());
    return run;
}

const QString kUsageHint =
    QStringLiteral("Usage: velmora [options] [FILE]\nTry 'velmora --help' for more information.\n");

TEST(ViewerCommandLine, UsageErrorsExitWithTwo) {
    struct Case {
        QStringList arguments;
        QString message;
    };
    const Case cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"-x", "p.vlm"}, "unknown option '-x'"},
        {{"a.vlm", "b.vlm"}, "only one file can be given, not both 'a.vlm' and 'b.vlm'"},
        {{"-style"}, "option '-style' needs a value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const ViewerRun run = runViewer(c.arguments, QProcessEnvironment::systemEnvironment());
        EXPECT_EQ(2, run.exitCode);
        EXPECT_EQ(QString(), run.out);
        EXPECT_EQ(QStringLiteral("velmora: ") + c.message + u'\n' + kUsageHint, run.err);
    }
}

TEST(ViewerCommandLine, HelpAndVersionFailWhenTheirAnswerCannotBeWritten) {
    for (const char* option : {"--help", "-h", "--version"}) {
        SCOPED_TRACE(option);
        const ViewerRun written = runViewer({option}, QProcessEnvironment::systemEnvironment());
        EXPECT_EQ(0, written.exitCode);
        EXPECT_FALSE(written.out.isEmpty());
        const ViewerRun full = runViewer({option}, QProcessEnvironment::systemEnvironment(),
                                         QStringLiteral("/dev/full"));
        EXPECT_EQ(1, full.exitCode);
        EXPECT_EQ(QStringLiteral("velmora: cannot write to the standard output\n"), full.err);
    }
}

TEST(ViewerCommandLine, WithoutADisplayOneLineAndExitOne) {
    struct Case {
        const char* display;  // null: DISPLAY unset
        QStringList arguments;
        QString message;
    };
    const Case cases[] = {
        {nullptr, {}, "velmora: cannot open a window: no display (DISPLAY is not set)\n"},
        {":4711", {}, "velmora: cannot open a window: cannot connect to the display \":4711\"\n"},
        // The -display option names the display instead.
        {nullptr,
         {"-display", ":4712"},
         "velmora: cannot open a window: cannot connect to the display \":4712\"\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        if (c.display)
            environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(c.display));
        const ViewerRun run = runViewer(c.arguments, environment);
        EXPECT_EQ(1, run.exitCode);
        EXPECT_EQ(c.message, run.err);
    }
}

// Qt's own options go to Qt: -style takes its value with it, and the window
// opens on a new document, not on a file named after the value.
TEST(ViewerCommandLine, QtOptionsAreNotTakenForTheFile) {
    QProcess viewer;
    viewer.start(QStringLiteral(VELMORA_BINARY),
                 {QStringLiteral("-style"), QStringLiteral("fusion"), QStringLiteral("-reverse")});
    ASSERT_TRUE(viewer.waitForStarted(kWaitMs));
    const QString window = waitForWindow(QStringLiteral("^Velmora - Velmor1$"));
    viewer.kill();
    viewer.waitForFinished(kWaitMs);
    EXPECT_FALSE(window.isEmpty()) << viewer.readAllStandardError().toStdString();
}

// What a file manager learns from the desktop entry: parameter files only;
// the viewer shows no bitmaps, and saving would overwrite the photo.
TEST(ViewerCommandLine, TheDesktopEntryClaimsOnlyParameterFiles) {
    QFile entry(QStringLiteral(VELMORA_SOURCE_DIR "/resources/velmora.desktop"));
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly | QIODevice::Text));
    QStringList mimeLines;
    QTextStream lines(&entry);
    while (!lines.atEnd())
        if (const QString line = lines.readLine(); line.startsWith(QStringLiteral("MimeType=")))
            mimeLines << line;
    EXPECT_EQ(QStringList{QStringLiteral("MimeType=application/x-velmora-parameters;")}, mimeLines);
}

}  // namespace
}  // namespace velmora::testing
