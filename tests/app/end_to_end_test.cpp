// The real program in its own process, driven with the keyboard only through
// the X server (xdotool), judged by the file it writes and its window title.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <iostream>
#include <string>
#include <vector>

#include "tests/app/app_test_fixture.h"
#include "tests/app/x_windows.h"

namespace velmora::testing {
namespace {

constexpr int kWaitSeconds = kXdotoolWaitSeconds;

bool keys(const QStringList& names) {
    return xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--delay"),
                               QStringLiteral("150")} +
                   names)
               .exitCode == 0;
}

bool waitForFile(const QString& path, qint64 size) {
    QElapsedTimer timer;
    timer.start();
    while (QFile(path).size() != size && timer.elapsed() < kWaitSeconds * 1000) QThread::msleep(50);
    return QFile(path).size() == size;
}

class EndToEndTest : public ::testing::Test {
protected:
    void TearDown() override {
        if (viewer.state() != QProcess::NotRunning) {
            viewer.kill();
            viewer.waitForFinished(10000);
        }
        if (HasFailure())
            std::cerr << "velmora said:\n" << viewer.readAllStandardError().toStdString() << '\n';
    }

    QTemporaryDir dir;
    QProcess viewer;
};

TEST_F(EndToEndTest, KeyboardOnlyDrawsTurnsAndSavesTheParameters) {
    ASSERT_TRUE(dir.isValid());
    viewer.setWorkingDirectory(dir.path());
    // It inherits the test's German locale: the file keeps its points.
    viewer.start(QStringLiteral(VELMORA_BINARY), QStringList{});
    ASSERT_TRUE(viewer.waitForStarted(kWaitSeconds * 1000));

    const QString window = waitForWindow(QStringLiteral("^Velmora - Velmor1$"));
    ASSERT_FALSE(window.isEmpty()) << "the main window did not show";
    ASSERT_EQ(
        0, xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window}).exitCode);

    // Options > Draw3D Quaternion: the File menu by its mnemonic, the next
    // menu to the right, its second item.
    ASSERT_TRUE(keys({"alt+f", "Right", "Down", "Return"}));
    // Turn the picture: up twice, right once.
    ASSERT_TRUE(keys({"Up", "Up", "Right"}));

    // File > Save Parameter File, a name typed into the file dialog.
    ASSERT_TRUE(keys({"alt+f", "Down", "Down", "Down", "Return"}));
    const QString dialog = waitForWindow(QStringLiteral("^Save As$"));
    ASSERT_FALSE(dialog.isEmpty()) << "the file dialog did not show";
    // Shown is not yet focused: the name typed goes to the dialog once the
    // window manager has made it the active window.
    ASSERT_EQ(
        0, xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), dialog}).exitCode);
    const QString path = QDir(dir.path()).filePath(QStringLiteral("e2e.vlm"));
    ASSERT_TRUE(keys({"ctrl+a"}));
    ASSERT_EQ(
        0, xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), path})
               .exitCode);
    ASSERT_TRUE(keys({"Return"}));

    // The defaults but for the turn (rotX, rotZ) and the mode (surfacePlotMode,
    // quaternionMode).
    const std::string expected =
        parameterFileWith({{26, "-10.000000"}, {27, "5.000000"}, {33, "0"}, {39, "1"}});
    ASSERT_TRUE(waitForFile(path, static_cast<qint64>(expected.size())))
        << "no parameter file of " << expected.size() << " bytes at " << path.toStdString();
    EXPECT_EQ(expected, fileBytes(path));
    // The document is titled with the file's name.
    EXPECT_FALSE(waitForWindow(QStringLiteral("^Velmora - e2e$")).isEmpty());

    // File > Exit by its mnemonic; the program ends normally.
    ASSERT_TRUE(keys({"alt+f", "x"}));
    ASSERT_TRUE(viewer.waitForFinished(kWaitSeconds * 1000)) << "the program did not end";
    EXPECT_EQ(QProcess::NormalExit, viewer.exitStatus());
    EXPECT_EQ(0, viewer.exitCode());
}

}  // namespace
}  // namespace velmora::testing
