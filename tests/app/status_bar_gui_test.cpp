// The status bar's panes stay in place while the progress of a calculation
// shows and changes.
#include <QApplication>
#include <QLabel>

#include "app/calculation_progress.h"
#include "framework/frame_status_bar.h"
#include "tests/app/app_test_fixture.h"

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

}  // namespace
}  // namespace velmora::testing
