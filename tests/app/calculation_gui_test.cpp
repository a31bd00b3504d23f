// The point-cloud calculation as the user drives it: started by a command,
// stepped by the idle time, shown in the window's caption, aborted, switched
// to the surface, paused by modal dialogs, and run in two windows at once.
#include <QAbstractEventDispatcher>
#include <QAction>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <optional>

#include "app/calculation_progress.h"
#include "framework/standard_commands.h"
#include "jobs/background_step.h"
#include "jobs/background_surface.h"
#include "tests/app/app_test_fixture.h"
#include "ui/command_ids.h"
#include "ui/coordinates_dialog.h"

namespace velmora::testing {
namespace {

using CalculationTest = AppTest;

TEST_F(CalculationTest, IdleTimeRunsTheWholeCalculationCountingDownInTheCaption) {
    CaptionLog captions(activeChild());
    // The slice reached at each caption: the surface a paint of the finished
    // cloud draws moves it on, so it is read when the caption changes.
    std::vector<int> slices;
    std::vector<bool> abortButton;
    QObject listening;
    QObject::connect(activeChild(), &QWidget::windowTitleChanged, &listening,
                     [&] { slices.push_back(view()->sliceIndex); });
    QObject::connect(toolButton(cmd::kAbort), &QAction::enabledChanged, &listening,
                     [&](bool enabled) { abortButton.push_back(enabled); });
    ASSERT_FALSE(state(cmd::kAbort).enabled());

    ASSERT_TRUE(command(cmd::kDrawQuaternion));
    // The command only marks the start; the steps come from the idle time.
    EXPECT_EQ(1, view()->isCalculating);
    EXPECT_EQ(1, view()->restartPending);
    EXPECT_EQ(1, anyViewCalculating);
    EXPECT_TRUE(state(cmd::kAbort).enabled());

    ASSERT_TRUE(runUntil([this] { return !view()->isCalculating; }));
    EXPECT_EQ((QStringList{"calc: 70", "calc: 60", "calc: 50", "calc: 40", "calc: 30", "calc: 20",
                           "calc: 10", "calc: 0", "Velmor1"}),
              captions.titles);
    // 41 steps of two slices: captions after steps 5, 10, ..., 40, the
    // title again after step 41.
    EXPECT_EQ((std::vector<int>{10, 20, 30, 40, 50, 60, 70, 80, 82}), slices);
    EXPECT_EQ(1476, view()->totalVertices);
    ASSERT_NE(nullptr, view()->vertices);
    EXPECT_EQ(1476u, view()->vertices->size());
    EXPECT_EQ(0, anyViewCalculating);
    EXPECT_FALSE(state(cmd::kAbort).enabled());
    // The button followed: enabled while calculating, grayed afterwards.
    ASSERT_TRUE(runUntil([&] { return !toolButton(cmd::kAbort)->isEnabled(); }));
    EXPECT_EQ((std::vector<bool>{true, false}), abortButton);
}

TEST_F(CalculationTest, AbortIsGrayedWhenTheEventLoopFirstWaitsAfterTheLastStep) {
    // No mouse move or key follows the calculation: the step that ends it
    // must leave the button grayed before the program waits for events.
    ASSERT_TRUE(command(cmd::kDrawQuaternion));
    std::optional<bool> abortEnabledWhenWaiting;
    QEventLoop loop;
    QObject listening;
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                     &listening, [&] {
                         if (view()->isCalculating || abortEnabledWhenWaiting) return;
                         abortEnabledWhenWaiting = toolButton(cmd::kAbort)->isEnabled();
                         loop.quit();
                     });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_TRUE(abortEnabledWhenWaiting.has_value());
    EXPECT_FALSE(*abortEnabledWhenWaiting);
    EXPECT_EQ(1476, view()->totalVertices);
}

TEST_F(CalculationTest, StepsAndCaptionsFollowTheMeshSize) {
    struct Case {
        int meshSize;
        int steps;
        QStringList captions;  // the title after the last step is Velmor1
    };
    const Case cases[] = {
        // The last step scans slice 80 only.
        {81,
         41,
         {"calc: 71", "calc: 61", "calc: 51", "calc: 41", "calc: 31", "calc: 21", "calc: 11",
          "calc: 1", "Velmor1"}},
        {20, 11, {"calc: 10", "calc: 0", "Velmor1"}},
        // The first step ends the calculation; the caption never changes.
        {1, 1, {}},
        {0, 1, {}},
        {-3, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.meshSize);
        view()->meshSize = c.meshSize;
        CaptionLog captions(activeChild());
        ASSERT_TRUE(command(cmd::kDrawQuaternion));
        int steps = 0;
        while (view()->isCalculating && steps < 1000) {
            ASSERT_TRUE(command(cmd::kCalculationStep));
            ++steps;
        }
        EXPECT_EQ(c.steps, steps);
        EXPECT_EQ(c.captions, captions.titles);
        EXPECT_EQ(QStringList{"Velmor1"}, this->captions());
        if (c.meshSize <= 0) {
            EXPECT_EQ(0, view()->totalVertices);
        }
        // The finished picture is drawn whatever the size.
        waitForPaint();
    }
}

TEST_F(CalculationTest, TheWindowKeepsItsPictureUntilTheCalculationEnds) {
    showFinishedCloud();
    waitForPaint();
    const QImage cloud = settledScreen(*view());
    ASSERT_EQ(QSize(320, 240), cloud.size());
    // The cloud is there to see: a good part of the picture is not black.
    int lit = 0;
    for (int y = 0; y < cloud.height(); ++y)
        for (int x = 0; x < cloud.width(); ++x) lit += qGray(cloud.pixel(x, y)) > 16 ? 1 : 0;
    ASSERT_GT(lit, 2000);

    // A new calculation, turned by a key on the way: every paint request
    // meanwhile leaves the window as it was. The idle time is held so that
    // the calculation cannot end while the screen is looked at.
    ASSERT_TRUE(command(cmd::kDrawQuaternion));
    ASSERT_TRUE(command(cmd::kCalculationStep));
    QTest::keyClick(view(), Qt::Key_Right);
    withoutIdleTime([&] {
        PaintCount paints(view());
        view()->update();
        ASSERT_TRUE(runUntil([&] { return paints.frames > 0; }));
        EXPECT_EQ(cloud, settledScreen(*view()));
    });
    ASSERT_EQ(1, view()->isCalculating);

    // The step that ends it shows the turned cloud.
    finishCalculation();
    ASSERT_TRUE(runUntil([&] { return onScreen(*view()) != cloud; }));
}

TEST_F(CalculationTest, AbortEndsTheCalculationAfterOneMoreStep) {
    ASSERT_TRUE(command(cmd::kDrawQuaternion));
    constexpr int kSteps = 20;
    for (int step = 0; step < kSteps; ++step) ASSERT_TRUE(command(cmd::kCalculationStep));
    const int pointsSoFar = view()->vertexCountRun;
    ASSERT_GT(pointsSoFar, 0);

    ASSERT_TRUE(command(cmd::kAbort));
    EXPECT_EQ(1, view()->isCalculating);
    ASSERT_TRUE(command(cmd::kCalculationStep));
    EXPECT_EQ(0, view()->isCalculating);
    EXPECT_EQ(2 * (kSteps + 1), view()->sliceIndex);
    // The last step still scanned its two slices.
    EXPECT_GT(view()->totalVertices, pointsSoFar);
    EXPECT_EQ(static_cast<std::size_t>(view()->totalVertices), view()->vertices->size());
    EXPECT_EQ(0, anyViewCalculating);
    EXPECT_FALSE(state(cmd::kAbort).enabled());
    EXPECT_EQ(QStringList{"Velmor1"}, captions());

    // Steps after the end change nothing.
    ASSERT_TRUE(command(cmd::kCalculationStep));
    EXPECT_EQ(2 * (kSteps + 1), view()->sliceIndex);
}

TEST_F(CalculationTest, SurfacePlotDuringACalculationEndsItAtTheNextStep) {
    ASSERT_TRUE(command(cmd::kDrawQuaternion));
    for (int step = 0; step < 10; ++step) ASSERT_TRUE(command(cmd::kCalculationStep));
    const int pointsSoFar = view()->vertexCountRun;

    ASSERT_TRUE(command(cmd::kDrawSurfacePlot));
    // The check marks move at once; Abort stays until the step.
    EXPECT_TRUE(state(cmd::kDrawSurfacePlot).checked());
    EXPECT_FALSE(state(cmd::kDrawQuaternion).checked());
    EXPECT_TRUE(state(cmd::kAbort).enabled());
    const std::set<int> checked = checkedItems();
    EXPECT_TRUE(checked.count(cmd::kDrawSurfacePlot));
    EXPECT_FALSE(checked.count(cmd::kDrawQuaternion));

    ASSERT_TRUE(command(cmd::kCalculationStep));
    EXPECT_EQ(0, view()->isCalculating);
    EXPECT_EQ(pointsSoFar, view()->totalVertices);
    EXPECT_EQ(0, view()->quaternionMode);
    EXPECT_FALSE(state(cmd::kAbort).enabled());
    EXPECT_EQ(0, anyViewCalculating);
}

TEST_F(CalculationTest, NoStepRunsWhileAModalDialogIsOpen) {
    ASSERT_TRUE(command(cmd::kDrawQuaternion));
    // Five steps in, with no event loop between them and the dialog: the
    // whole calculation takes only milliseconds of idle time.
    for (int step = 0; step < 5; ++step) ASSERT_TRUE(command(cmd::kCalculationStep));

    int sliceWhenOpened = -1;
    int sliceBeforeClosing = -1;
    whenModal<CCoordinatesDlg>([&](CCoordinatesDlg& dialog) {
        sliceWhenOpened = view()->sliceIndex;
        // Let the dialog's own event loop fall idle again and again before
        // Cancel: each time, the idle time would step if it ran under it.
        afterIdleWaits(&dialog, 50, [&] {
            sliceBeforeClosing = view()->sliceIndex;
            click(dialog.control(fw::kIdCancel));
        });
    });
    ASSERT_TRUE(command(cmd::kParametersDialog));
    EXPECT_GE(sliceWhenOpened, 10);
    EXPECT_EQ(sliceWhenOpened, sliceBeforeClosing);
    EXPECT_EQ(1, view()->isCalculating);

    // Once the dialog has closed, the calculation goes on.
    ASSERT_TRUE(runUntil([this] { return !view()->isCalculating; }));
    EXPECT_EQ(1476, view()->totalVertices);
}

TEST_F(CalculationTest, TwoWindowsOnOneDocumentHaveTheirOwnStateAndBothStep) {
    CVelmoraView* first = view();
    ASSERT_TRUE(command(cmd::kFormulaCube));
    ASSERT_TRUE(command(cmd::kWindowNew));
    ASSERT_EQ((QStringList{"Velmor1:1", "Velmor1:2"}), captions());
    CVelmoraView* second = view();
    ASSERT_NE(first, second);
    EXPECT_EQ(first->GetDocument(), second->GetDocument());
    ASSERT_TRUE(runUntil([&] { return second->viewReady == 1; }));
    EXPECT_EQ(2, first->formula);
    EXPECT_EQ(1, second->formula);  // a new view starts from the defaults

    // Both calculate; the hint of the active window's document reaches both.
    ASSERT_TRUE(command(cmd::kDrawQuaternion));
    frame->activateChildFrame(first->GetParentFrame());
    ASSERT_EQ(first, view());
    ASSERT_TRUE(command(cmd::kDrawQuaternion));
    for (int step = 0; step < 3; ++step) ASSERT_TRUE(command(cmd::kCalculationStep));
    EXPECT_EQ(6, first->sliceIndex);
    EXPECT_EQ(6, second->sliceIndex);

    // Each finds its own cloud.
    finishCalculation();
    EXPECT_EQ(0, second->isCalculating);
    EXPECT_EQ(1476, second->totalVertices);
    EXPECT_NE(1476, first->totalVertices);
}

TEST_F(CalculationTest, ClosingACalculatingWindowClearsTheFlagUnlessAnotherCalculates) {
    struct Case {
        const char* name;
        bool otherCalculates;
    };
    for (const Case c : {Case{"alone", false}, Case{"another calculates", true}}) {
        SCOPED_TRACE(c.name);
        CVelmoraView* other = view();
        ASSERT_TRUE(command(cmd::kFileNew));
        ASSERT_TRUE(runUntil([this, other] { return view() != other && view()->viewReady; }));
        if (c.otherCalculates) {
            frame->activateChildFrame(other->GetParentFrame());
            ASSERT_TRUE(command(cmd::kDrawQuaternion));
            frame->activateChildFrame(frames().back());
        }
        ASSERT_TRUE(command(cmd::kDrawQuaternion));
        ASSERT_TRUE(command(cmd::kCalculationStep));
        ASSERT_EQ(1, anyViewCalculating);

        frames().back()->close();
        ASSERT_TRUE(runUntil([this] { return frames().size() == 1; }));
        EXPECT_EQ(c.otherCalculates ? 1 : 0, anyViewCalculating);
        finishCalculation();
        EXPECT_EQ(0, anyViewCalculating);
    }
}

TEST_F(CalculationTest, AbortClosingAndExitStopAStepThatWouldTakeHours) {
    enum class Stop { abort, closeWindow, exitProgram };
    for (const Stop stop : {Stop::abort, Stop::closeWindow, Stop::exitProgram}) {
        SCOPED_TRACE(static_cast<int>(stop));
        if (stop != Stop::abort) restartApplication();
        setEndlessCalculation(*view());
        ASSERT_TRUE(command(cmd::kDrawQuaternion));
        ASSERT_TRUE(runUntil([] { return backgroundStepsRunning() == 1; }));
        // The window goes on with its events while the step is scanned: its
        // event loop falls idle again and again, and a key turns the picture.
        bool idleWaited = false;
        afterIdleWaits(frame, 10, [&] { idleWaited = true; });
        ASSERT_TRUE(runUntil([&] { return idleWaited; }));
        const float rotZ = view()->rotZ;
        QTest::keyClick(view(), Qt::Key_Right);
        EXPECT_NE(rotZ, view()->rotZ);
        EXPECT_EQ(1, view()->isCalculating);
        EXPECT_EQ(1, backgroundStepsRunning());

        switch (stop) {
            case Stop::abort:
                ASSERT_TRUE(command(cmd::kAbort));
                // Ended at once; the cancelled step added nothing.
                EXPECT_EQ(0, view()->isCalculating);
                EXPECT_EQ(0, view()->totalVertices);
                EXPECT_TRUE(view()->vertices->empty());
                EXPECT_EQ(0, anyViewCalculating);
                EXPECT_EQ(QStringList{"Velmor1"}, captions());
                EXPECT_FALSE(state(cmd::kAbort).enabled());
                break;
            case Stop::closeWindow:
                activeChild()->close();
                ASSERT_TRUE(runUntil([this] { return frames().empty(); }));
                break;
            case Stop::exitProgram:
                ASSERT_TRUE(command(cmd::kAppExit));
                ASSERT_TRUE(runUntil([this] { return !frame->isVisible(); }));
                break;
        }
        // The step's thread has stopped (a step that went on would keep the
        // count until the test's time-out).
        EXPECT_TRUE(runUntil([] { return backgroundStepsRunning() == 0; }, 60000));
    }
}

TEST_F(CalculationTest, IdleTimeWaitsForTheStepsEventInsteadOfSpinning) {
    setEndlessCalculation(*view());
    ASSERT_TRUE(command(cmd::kDrawQuaternion));
    ASSERT_TRUE(runUntil([] { return backgroundStepsRunning() == 1; }));
    // The idle pass asks for no more idle time while the step is scanned,
    // though a calculation runs: the event the step posts brings the next.
    EXPECT_EQ(1, anyViewCalculating);
    EXPECT_FALSE(app->OnIdle(0));
    EXPECT_EQ(1, backgroundStepsRunning());
    ASSERT_TRUE(command(cmd::kAbort));
    // Without the calculation it asks for none either.
    EXPECT_FALSE(app->OnIdle(0));
}

TEST_F(CalculationTest, EscapeCancelsALongSurfaceGenerationKeepingThePicture) {
    const QImage before = settledScreen(*view());
    ASSERT_FALSE(before.isNull());
    const float* mesh = view()->vz.get();
    const std::vector<float> heights(mesh, mesh + view()->meshNodeCount);
    const float rotZ = view()->rotZ;
    setEndlessCalculation(*view());
    // The command returns while the mesh is generated on the worker threads.
    ASSERT_TRUE(command(cmd::kDrawSurfacePlot));
    EXPECT_TRUE(view()->generatingSurface());
    // Once it has gone on for a while: the busy bar shows and says how to
    // cancel; the window goes on with its events, and a key turns the
    // picture.
    ASSERT_TRUE(runUntil([&] { return frame->calculationProgress()->isVisible(); }));
    EXPECT_TRUE(frame->calculationProgress()->findChild<QLabel*>()->text().contains(
        QStringLiteral("Press Esc to cancel")));
    QTest::keyClick(view(), Qt::Key_Right);
    EXPECT_NE(rotZ, view()->rotZ);
    QTest::keyClick(view(), Qt::Key_Left);
    EXPECT_EQ(rotZ, view()->rotZ);
    EXPECT_TRUE(view()->generatingSurface());
    QTest::keyClick(view(), Qt::Key_Escape);
    EXPECT_FALSE(view()->generatingSurface());
    EXPECT_FALSE(frame->calculationProgress()->isVisible());
    // The previous mesh, untouched, and the picture as it was.
    EXPECT_EQ(mesh, view()->vz.get());
    EXPECT_EQ(heights, std::vector<float>(mesh, mesh + view()->meshNodeCount));
    EXPECT_EQ(80, view()->gridN);
    waitForPaint();
    EXPECT_EQ(before, settledScreen(*view()));
    EXPECT_TRUE(runUntil([] { return backgroundSurfacesRunning() == 0; }));
}

}  // namespace
}  // namespace velmora::testing
