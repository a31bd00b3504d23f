// The window answers while a height map takes hours: every way to a new
// surface generates it on the worker threads, the window goes on with its
// events, menus open, and Escape, Abort, closing the window and quitting all
// take effect at once, stopping the generation.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTest>
#include <functional>
#include <optional>

#include "app/calculation_progress.h"
#include "app/stopping_jobs.h"
#include "framework/standard_commands.h"
#include "jobs/background_step.h"
#include "jobs/background_surface.h"
#include "tests/app/app_test_fixture.h"
#include "tests/app/x_windows.h"
#include "ui/command_ids.h"
#include "ui/coordinates_dialog.h"
#include "ui/surface_params_dialog.h"

namespace velmora::testing {
namespace {

class ResponsivenessTest : public AppTest {
protected:
    // The event loop falls idle again and again: nothing holds the window's
    // thread.
    void expectTheWindowToGoOn() {
        bool idleWaited = false;
        afterIdleWaits(frame, 10, [&] { idleWaited = true; });
        EXPECT_TRUE(runUntil([&] { return idleWaited; }));
    }

    // A click on a menu title opens its popup; Escape closes it again.
    void expectAMenuToOpen() {
        QMenu* options = clickMenuTitle(QStringLiteral("Options"));
        ASSERT_NE(nullptr, options);
        EXPECT_EQ(options, QApplication::activePopupWidget());
        QTest::keyClick(options, Qt::Key_Escape);
        EXPECT_TRUE(runUntil([] { return QApplication::activePopupWidget() == nullptr; }));
    }

    // The busy bar of a height map that takes long, with how to cancel it.
    void expectTheBusyBar() {
        CalculationProgress* progress = frame->calculationProgress();
        ASSERT_TRUE(runUntil([&] { return progress->isVisible(); }));
        EXPECT_EQ(CalculationProgress::cancelHint(), progress->findChild<QLabel*>()->text());
        EXPECT_EQ(QStringLiteral("Press Esc to cancel"), CalculationProgress::cancelHint());
        EXPECT_TRUE(state(cmd::kAbort).enabled());
        EXPECT_TRUE(runUntil([&] { return toolButton(cmd::kAbort)->isEnabled(); }));
    }

    // The generation has stopped; its thread has ended, and the window,
    // which did not wait for it, has let it go.
    void expectTheSurfaceStopped() {
        EXPECT_TRUE(
            runUntil([] { return backgroundSurfacesRunning() == 0 && stoppingJobs() == 0; }));
    }

    // A point cloud calculated to its end whose frame then needs a surface
    // that takes hours: the parameters change before the last step, which
    // scans nothing and only ends the calculation.
    void endACalculationIntoAnEndlessSurface() {
        ASSERT_TRUE(command(cmd::kDrawQuaternion));
        while (view()->restartPending || view()->sliceIndex < view()->gridN)
            ASSERT_TRUE(command(cmd::kCalculationStep));
        setEndlessCalculation(*view());
        ASSERT_TRUE(command(cmd::kCalculationStep));
        ASSERT_EQ(0, view()->isCalculating);
    }
};

TEST_F(ResponsivenessTest, EveryWayToANewSurfaceGeneratesItAwayFromTheWindow) {
    struct Case {
        const char* name;
        std::function<void()> start;
    };
    const Case cases[] = {
        {"Draw 3D Surface Plot",
         [this] {
             setEndlessCalculation(*view());
             ASSERT_TRUE(command(cmd::kDrawSurfacePlot));
         }},
        {"Julia off",
         [this] {
             // Off, c is the sample: the zoomed grid lies inside the
             // Mandelbrot set.
             setEndlessCalculation(*view());
             ASSERT_TRUE(command(cmd::kJulia));
             ASSERT_EQ(0, view()->juliaMode);
         }},
        {"Load Parameter File",
         [this] {
             // The parameters saved, then loaded again.
             const QString path = tempPath("endless.vlm");
             setEndlessCalculation(*view());
             prompts->answerSave(path);
             ASSERT_TRUE(command(cmd::kSaveParameterFile));
             prompts->answerOpen(path);
             ASSERT_TRUE(command(cmd::kLoadParameterFile));
         }},
        {"Parameters Dialog",
         [this] {
             view()->juliaMode = 1;
             view()->cr = view()->ci = view()->cj = view()->ck = 0.0;
             whenModal<CCoordinatesDlg>([](CCoordinatesDlg& dialog) {
                 typeInto(dialog.edit(1005), "2147483647");
                 typeInto(dialog.edit(1008), "10");
                 click(dialog.control(fw::kIdOk));
             });
             ASSERT_TRUE(command(cmd::kParametersDialog));
         }},
        {"Surface Parameters",
         [this] {
             setEndlessCalculation(*view());
             whenModal<CSurfaceParamsDlg>(
                 [](CSurfaceParamsDlg& dialog) { click(dialog.control(fw::kIdOk)); });
             ASSERT_TRUE(command(cmd::kSurfaceParameters));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restartApplication();
        const float* mesh = view()->vz.get();
        c.start();
        // The command has returned while the mesh is generated.
        EXPECT_EQ(0, view()->quaternionMode);
        EXPECT_TRUE(view()->generatingSurface());
        expectTheWindowToGoOn();
        expectAMenuToOpen();
        expectTheBusyBar();
        QTest::keyClick(view(), Qt::Key_Escape);
        EXPECT_FALSE(view()->generatingSurface());
        EXPECT_FALSE(frame->calculationProgress()->isVisible());
        EXPECT_EQ(mesh, view()->vz.get());
        expectTheSurfaceStopped();
    }
}

TEST_F(ResponsivenessTest, AbortAndTheEndOfACalculationLeaveTheWindowAnswering) {
    struct Case {
        const char* name;
        bool abort;        // Abort a step that would take hours; else the end
        bool closeWindow;  // close the window at last; else Abort the surface
    };
    const Case cases[] = {
        {"Abort, then Abort the surface", true, false},
        {"Abort, then close the window", true, true},
        {"the end, then Abort the surface", false, false},
        {"the end, then close the window", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restartApplication();
        if (c.abort) {
            setEndlessCalculation(*view());
            ASSERT_TRUE(command(cmd::kDrawQuaternion));
            ASSERT_TRUE(runUntil([] { return backgroundStepsRunning() == 1; }));
            ASSERT_TRUE(command(cmd::kAbort));
            EXPECT_EQ(0, view()->isCalculating);
        } else {
            endACalculationIntoAnEndlessSurface();
        }
        // The paint of the cloud asks for its surface, which takes hours.
        view()->update();
        ASSERT_TRUE(runUntil([this] { return view()->generatingSurface(); }));
        expectTheWindowToGoOn();
        expectAMenuToOpen();
        expectTheBusyBar();
        if (c.closeWindow) {
            activeChild()->close();
            EXPECT_TRUE(runUntil([this] { return frames().empty(); }));
        } else {
            const int frames = view()->framesDrawn();
            ASSERT_TRUE(command(cmd::kAbort));
            EXPECT_FALSE(view()->generatingSurface());
            EXPECT_FALSE(state(cmd::kAbort).enabled());
            // The cloud shows, without the surface.
            EXPECT_TRUE(runUntil([&] { return view()->framesDrawn() > frames; }));
            EXPECT_FALSE(view()->generatingSurface());
        }
        expectTheSurfaceStopped();
    }
}

// Where a click closes a child window: its caption's close button.
QPoint closeButtonOf(QMdiSubWindow& window) {
    QStyleOptionTitleBar option;
    option.initFrom(&window);
    option.subControls = QStyle::SC_All;
    option.titleBarFlags = window.windowFlags();
    option.titleBarState = window.windowState();
    const int height = window.style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, &window);
    option.rect = QRect(0, 0, window.width(), height);
    return window.style()
        ->subControlRect(QStyle::CC_TitleBar, &option, QStyle::SC_TitleBarCloseButton, &window)
        .center();
}

// The last place the pointer was seen to move to in a widget.
class PointerMoves final : public QObject {
public:
    explicit PointerMoves(QWidget& widget) : widget_(widget) { widget.installEventFilter(this); }
    ~PointerMoves() override { widget_.removeEventFilter(this); }
    PointerMoves(const PointerMoves&) = delete;
    PointerMoves& operator=(const PointerMoves&) = delete;

    std::optional<QPoint> last;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseMove)
            last = static_cast<QMouseEvent*>(event)->position().toPoint();
        return false;
    }

private:
    QWidget& widget_;
};

// A click with the real pointer, as a user's: the caption's close button
// reacts to a button it has seen the pointer move onto. The pointer comes
// from the middle of the caption, since a move to where the pointer was last
// seen tells the window nothing.
void clickCloseButton(QMdiSubWindow& window) {
    const QPoint button = closeButtonOf(window);
    const QPoint caption(window.width() / 2, button.y());
    const PointerMoves moves(window);
    const auto moveTo = [&](QPoint place) {
        const QPoint global = window.mapToGlobal(place);
        return xdotool({QStringLiteral("mousemove"), QString::number(global.x()),
                        QString::number(global.y())})
            .exitCode;
    };
    ASSERT_EQ(0, moveTo(caption));
    ASSERT_EQ(0, moveTo(button));
    ASSERT_TRUE(runUntil([&] { return moves.last == button; }));
    ASSERT_EQ(0, xdotool({QStringLiteral("click"), QStringLiteral("1")}).exitCode);
}

TEST_F(ResponsivenessTest, ClosingAndQuittingWorkAtOnceWhileTheBusyBarShows) {
    enum class Way { closeButton, ctrlF4, altF4, exit };
    struct Case {
        const char* name;
        Way way;
    };
    const Case cases[] = {
        {"the window's close button", Way::closeButton},
        {"Ctrl+F4", Way::ctrlF4},
        {"Alt+F4", Way::altF4},
        {"Exit", Way::exit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restartApplication();
        setEndlessCalculation(*view());
        ASSERT_TRUE(command(cmd::kDrawSurfacePlot));
        expectTheBusyBar();
        switch (c.way) {
            case Way::closeButton:
                clickCloseButton(*activeChild());
                EXPECT_TRUE(runUntil([this] { return frames().empty(); }));
                break;
            case Way::ctrlF4:
                QTest::keyClick(view(), Qt::Key_F4, Qt::ControlModifier);
                EXPECT_TRUE(runUntil([this] { return frames().empty(); }));
                break;
            case Way::altF4:
                // The window manager's key: it asks the main window to close.
                frame->activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
                EXPECT_EQ(0, xdotool({QStringLiteral("key"), QStringLiteral("alt+F4")}).exitCode);
                EXPECT_TRUE(runUntil([this] { return !frame->isVisible(); }));
                break;
            case Way::exit:
                ASSERT_TRUE(command(cmd::kAppExit));
                EXPECT_TRUE(runUntil([this] { return !frame->isVisible(); }));
                break;
        }
        expectTheSurfaceStopped();
    }
}

}  // namespace
}  // namespace velmora::testing
