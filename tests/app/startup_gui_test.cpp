// What the user sees after start-up, after closing the last window, and
// what survives a restart of the program.
#include <QAction>
#include <QMenu>
#include <QTest>

#include "framework/frame_status_bar.h"
#include "framework/frame_tool_bar.h"
#include "framework/standard_commands.h"
#include "tests/app/app_test_fixture.h"
#include "ui/command_ids.h"

namespace velmora::testing {
namespace {

using StartupTest = AppTest;

TEST_F(StartupTest, OneWindowVelmor1InSurfaceModeAtThePictureSize) {
    EXPECT_EQ((QStringList{"&File", "Options", "Formula", "Surface", "XY Size", "&View", "&Window",
                           "&Help"}),
              menuTitles());
    EXPECT_EQ(QStringList{"Velmor1"}, captions());
    EXPECT_EQ("Velmora - Velmor1", frame->windowTitle());
    EXPECT_EQ(QSize(320, 240), view()->size());
    EXPECT_EQ(Qt::TopToolBarArea, frame->toolBarArea(frame->toolBar()));
    EXPECT_EQ("Ready", frame->frameStatusBar()->messageText());

    const std::set<int> checked = checkedItems();
    EXPECT_TRUE(checked.count(cmd::kDrawSurfacePlot));
    EXPECT_FALSE(checked.count(cmd::kDrawQuaternion));
    EXPECT_FALSE(view()->isCalculating);
    EXPECT_TRUE(hasMesh(*view()));
}

TEST_F(StartupTest, ClosingTheLastWindowShowsTheShortMenuAndGraysTheButtons) {
    frames().front()->close();
    ASSERT_TRUE(runUntil([this] { return frames().empty(); }));
    EXPECT_EQ((QStringList{"&File", "&View", "&Help"}), menuTitles());
    EXPECT_EQ("Velmora", frame->windowTitle());

    const std::vector<int> buttons = {cmd::kDrawQuaternion,    cmd::kJulia,
                                      cmd::kDrawSurfacePlot,   cmd::kAbort,
                                      cmd::kParametersDialog,  cmd::kColorsDialog,
                                      cmd::kSurfaceParameters, cmd::kPlusClipping,
                                      cmd::kMinusClipping,     cmd::kPlusMagnification,
                                      cmd::kMinusMagnification};
    ASSERT_TRUE(runUntil([&] {
        for (int id : buttons)
            if (toolButton(id)->isEnabled()) return false;
        return true;
    }));
    EXPECT_TRUE(toolButton(cmd::kAppAbout)->isEnabled());

    // No window, no calculation asked for: the idle time stays quiet.
    EXPECT_EQ(0, anyViewCalculating);
}

TEST_F(StartupTest, NewAndOpenMakeWindowsWithTheDefaults) {
    ASSERT_TRUE(command(cmd::kFileNew));
    EXPECT_EQ((QStringList{"Velmor1", "Velmor2"}), captions());

    // Ctrl+O opens a bitmap as a document: a window of its name, defaults.
    const QString path = tempPath("picture.bmp");
    writeFile(path, "BM");
    prompts->answerOpen(path);
    QTest::keyClick(frame, Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(1u, prompts->openRequests().size());
    EXPECT_EQ("BMP Files (*.bmp)|*.bmp|All Files (*.*)|*.*||",
              prompts->openRequests().front().filter);
    EXPECT_EQ((QStringList{"Velmor1", "Velmor2", "picture.bmp"}), captions());
    ASSERT_TRUE(runUntil([this] { return view()->viewReady == 1; }));
    EXPECT_EQ(1, view()->formula);
    EXPECT_EQ(0, view()->quaternionMode);
    EXPECT_EQ(QStringList{path}, app->recentFiles().entries());

    // Opened again: the same window comes to the front.
    frame->activateChildFrame(frames().front());
    prompts->answerOpen(path);
    QTest::keyClick(frame, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(3u, frames().size());
    EXPECT_EQ("picture.bmp", activeChild()->windowTitle());
}

TEST_F(StartupTest, AFileOnTheCommandLineOpensOrEndsTheStart) {
    const QString path = tempPath("start.bmp");
    writeFile(path, "BM");
    restartApplication({path});
    EXPECT_EQ(QStringList{"start.bmp"}, captions());

    // A file that does not exist: the framework's message, and no start.
    stopApplication();
    app = std::make_unique<CVelmoraApp>();
    auto scripted = std::make_unique<fw::ScriptedPrompts>();
    prompts = scripted.get();
    app->setPrompts(std::move(scripted));
    app->setCommandLine({tempPath("missing.bmp")});
    EXPECT_FALSE(app->InitInstance());
    ASSERT_EQ(1u, prompts->messages().size());
    EXPECT_TRUE(prompts->messages().front().text.contains(tempPath("missing.bmp")))
        << prompts->messages().front().text.toStdString();
    stopApplication();
}

// A parameter file given to the program (a file manager opening it) is
// loaded as Load Parameter File loads it, never taken for the bitmap.
TEST_F(StartupTest, AParameterFileOnTheCommandLineIsLoadedIntoTheFirstWindow) {
    const QString params = tempPath("p.vlm");
    writeFile(params, parameterFileWith({{26, "-10.000000"}, {32, "3"}}));
    restartApplication({params});
    const QString bitmap = tempPath("p.bmp");
    ASSERT_TRUE(runUntil([&] { return document()->bitmapPath == bitmap; }));
    EXPECT_EQ(bitmap, document()->GetPathName());
    EXPECT_EQ(QStringList{"p.bmp"}, captions());
    EXPECT_EQ(-10.0f, view()->rotX);
    EXPECT_EQ(3, view()->formula);
    EXPECT_EQ(QStringList{bitmap}, app->recentFiles().entries());
    EXPECT_TRUE(prompts->messages().empty());
    // Saving the picture writes the bitmap; the parameter file stays.
    EXPECT_EQ(parameterFileWith({{26, "-10.000000"}, {32, "3"}}), fileBytes(params));

    // A parameter file that cannot be read: the command's message, and the
    // window keeps the defaults.
    const QString missing = tempPath("missing.vlm");
    restartApplication({missing});
    ASSERT_TRUE(runUntil([&] { return !prompts->messages().empty(); }));
    EXPECT_EQ("Error, Opening File:" + missing, prompts->messages().front().text);
    EXPECT_EQ(QStringList{"Velmor1"}, captions());
    EXPECT_TRUE(document()->bitmapPath.isEmpty());
    EXPECT_EQ(0.0f, view()->rotX);
}

TEST_F(StartupTest, RecentFilesSurviveARestart) {
    // Loading a parameter file enters its bitmap path in the list.
    const QString params = tempPath("kept.vlm");
    writeFile(params, defaultParameterFile());
    prompts->answerOpen(params);
    ASSERT_TRUE(command(cmd::kLoadParameterFile));
    const QString bitmap = tempPath("kept.bmp");
    ASSERT_EQ(QStringList{bitmap}, app->recentFiles().entries());

    restartApplication();
    EXPECT_EQ(QStringList{bitmap}, app->recentFiles().entries());
    // The File menu lists it in place of the grayed "Recent File".
    checkedItems();
    QAction* entry = menuItem(cmd::kRecentFileFirst);
    ASSERT_NE(nullptr, entry);
    EXPECT_TRUE(entry->text().endsWith(QStringLiteral("kept.bmp"))) << entry->text().toStdString();
    EXPECT_TRUE(entry->isEnabled());
}

}  // namespace
}  // namespace velmora::testing
