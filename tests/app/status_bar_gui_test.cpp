// The status bar's panes stay in place while the progress of a calculation
// shows and changes, and the progress keeps its own place beside a prompt.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QTest>
#include <QToolBar>

#include "app/calculation_progress.h"
#include "framework/frame_status_bar.h"
#include "framework/frame_tool_bar.h"
#include "jobs/background_step.h"
#include "tests/app/app_test_fixture.h"
#include "ui/command_ids.h"

namespace velmora::testing {
namespace {

using StatusBarTest = AppTest;

// The left edges of the sunken key panes, in the status bar.
std::vector<int> keyPaneEdges(fw::FrameStatusBar& bar) {
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    std::vector<int> edges;
    for (const QLabel* label : bar.findChildren<QLabel*>())
        if (label->frameShadow() == QFrame::Sunken && label->isVisible())
            edges.push_back(label->mapTo(&bar, QPoint(0, 0)).x());
    return edges;
}

TEST_F(StatusBarTest, TheKeyPanesStayWhileTheProgressShowsAndChanges) {
    fw::FrameStatusBar& bar = *frame->frameStatusBar();
    const std::vector<int> idle = keyPaneEdges(bar);
    ASSERT_EQ(3u, idle.size());

    CalculationProgress* progress = frame->calculationProgress();
    auto* timeLeft = progress->findChild<QLabel*>();
    ASSERT_NE(nullptr, timeLeft);
    progress->setVisible(true);
    for (const QString& text : {timeLeftText(1000, 0.9), timeLeftText(60000, 0.5),
                                timeLeftText(6000000, 0.1), QString()}) {
        SCOPED_TRACE(text.toStdString());
        timeLeft->setText(text);
        EXPECT_EQ(idle, keyPaneEdges(bar));
        // The progress lies within the message pane, left of the key panes.
        EXPECT_LT(progress->mapTo(&bar, QPoint(progress->width(), 0)).x(), idle.front());
    }
}

// Where the progress and its text are, in the status bar.
QRect placeIn(const QWidget& widget, fw::FrameStatusBar& bar) {
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    return QRect(widget.mapTo(&bar, QPoint(0, 0)), widget.size());
}

TEST_F(StatusBarTest, TheProgressShowsFromTheStartAndKeepsItsPlaceBesideAPrompt) {
    fw::FrameStatusBar& bar = *frame->frameStatusBar();
    CalculationProgress* progress = frame->calculationProgress();
    auto* text = progress->findChild<QLabel*>();
    auto* runningBar = progress->findChild<QProgressBar*>();
    ASSERT_NE(nullptr, text);
    ASSERT_NE(nullptr, runningBar);
    setEndlessCalculation(*view());
    ASSERT_TRUE(command(cmd::kDrawQuaternion));
    // From the start, without an end while the first step runs (for hours).
    EXPECT_TRUE(progress->isVisible());
    EXPECT_EQ(0, runningBar->maximum());
    ASSERT_TRUE(runUntil([] { return backgroundStepsRunning() == 1; }));
    const QRect place = placeIn(*progress, bar);
    const QRect textPlace = placeIn(*text, bar);

    // The pointer on a tool-bar button: its prompt shows left of the
    // progress, which stays where it was.
    QWidget* button = frame->toolBar()->widgetForAction(toolButton(cmd::kDrawQuaternion));
    ASSERT_NE(nullptr, button);
    QTest::mouseMove(button);
    ASSERT_TRUE(runUntil([&] { return bar.currentMessage() == "Draw 3D Quaternion"; }));
    const auto expectInPlace = [&](const QString& prompt) {
        EXPECT_TRUE(progress->isVisible());
        EXPECT_EQ(place, placeIn(*progress, bar));
        EXPECT_EQ(textPlace, placeIn(*text, bar));
        // The prompt ends before the progress begins.
        EXPECT_LT(bar.fontMetrics().horizontalAdvance(prompt), place.left());
    };
    expectInPlace(QStringLiteral("Draw 3D Quaternion"));

    // A menu open, the pointer on its items one after another.
    QMenu* menu = clickMenuTitle(QStringLiteral("Options"));
    ASSERT_NE(nullptr, menu);
    for (QAction* item : menu->actions()) {
        if (item->isSeparator()) continue;
        SCOPED_TRACE(item->text().toStdString());
        QTest::mouseMove(menu, menu->actionGeometry(item).center());
        QApplication::processEvents();
        expectInPlace(bar.currentMessage());
    }
    QTest::keyClick(menu, Qt::Key_Escape);
    ASSERT_TRUE(runUntil([] { return QApplication::activePopupWidget() == nullptr; }));
    ASSERT_TRUE(command(cmd::kAbort));
    EXPECT_FALSE(progress->isVisible());
}

}  // namespace
}  // namespace velmora::testing
