// The child windows in the main window's area: their sizes when they become
// active, the main title while one is maximized, the area's scroll bars and
// the keys that close and switch them.
#include <QApplication>
#include <QMdiArea>
#include <QScrollBar>
#include <QTest>
#include <map>

#include "framework/standard_commands.h"
#include "tests/app/app_test_fixture.h"
#include "ui/command_ids.h"

namespace velmora::testing {
namespace {

class ChildWindowTest : public AppTest {
protected:
    // Opens windows on the document until there are count.
    void openWindows(std::size_t count) {
        while (frames().size() < count) {
            ASSERT_TRUE(command(cmd::kWindowNew));
            ASSERT_TRUE(runUntil([&] { return view()->viewReady; }));
        }
    }

    // Returns once everything queued so far, and what that queues in turn
    // a few times over, has run.
    static void runQueuedWork() {
        bool done = false;
        queueHops(6, &done);
        ASSERT_TRUE(runUntil([&] { return done; }));
    }

    // A key pressed in the main window.
    void press(int key, Qt::KeyboardModifiers modifiers) {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : frame;
        QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
    }

private:
    static void queueHops(int hops, bool* done) {
        QMetaObject::invokeMethod(
            qApp, [hops, done] { hops > 1 ? queueHops(hops - 1, done) : void(*done = true); },
            Qt::QueuedConnection);
    }
};

TEST_F(ChildWindowTest, ActivatingATiledWindowKeepsItsTileSize) {
    openWindows(3);
    ASSERT_TRUE(command(cmd::kWindowTile));
    fw::ChildFrame* active = activeChild();
    ASSERT_TRUE(runUntil([&] { return active->view()->size() == QSize(320, 240); }));
    runQueuedWork();
    std::map<fw::ChildFrame*, QSize> tiled;
    for (fw::ChildFrame* child : frames()) tiled[child] = child->size();

    for (fw::ChildFrame* child : frames()) {
        if (child == active) continue;
        ASSERT_NE(QSize(320, 240), child->view()->size());
        frame->activateChildFrame(child);  // as the Window menu's list does
        ASSERT_EQ(child, activeChild());
        runQueuedWork();
        EXPECT_EQ(tiled[child], child->size());
    }
    // A click on a caption as well.
    QTest::mouseClick(active, Qt::LeftButton, {}, QPoint(active->width() / 2, 8));
    ASSERT_TRUE(runUntil([&] { return activeChild() == active; }));
    runQueuedWork();
    for (fw::ChildFrame* child : frames()) EXPECT_EQ(tiled[child], child->size());
}

TEST_F(ChildWindowTest, TheMainTitleNamesAMaximizedWindowInBrackets) {
    fw::ChildFrame* child = activeChild();
    child->showMaximized();
    EXPECT_TRUE(runUntil([&] { return frame->windowTitle() == "Velmora - [Velmor1]"; }))
        << frame->windowTitle().toStdString();
    document()->SetTitle(QStringLiteral("pic"));
    EXPECT_TRUE(runUntil([&] { return frame->windowTitle() == "Velmora - [pic]"; }))
        << frame->windowTitle().toStdString();
    child->showNormal();
    EXPECT_TRUE(runUntil([&] { return frame->windowTitle() == "Velmora - pic"; }))
        << frame->windowTitle().toStdString();
}

TEST_F(ChildWindowTest, TheAreaScrollsToAWindowLargerThanItself) {
    QMdiArea* area = frame->mdiArea();
    EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(area->verticalScrollBar()->isVisible());
    ASSERT_TRUE(command(cmd::kSize1024x768));
    ASSERT_TRUE(runUntil([&] { return view()->size() == QSize(1024, 768); }));
    ASSERT_GT(activeChild()->width(), area->viewport()->width());
    ASSERT_GT(activeChild()->height(), area->viewport()->height());
    ASSERT_TRUE(runUntil([&] {
        return area->horizontalScrollBar()->isVisible() && area->verticalScrollBar()->isVisible();
    }));
    // Scrolled to the right, the caption's close button shows; scrolled
    // down as well, the bottom right corner.
    const QRect shown = area->viewport()->rect();
    const auto corner = [&](bool top) {
        const QRect outer = activeChild()->geometry();
        return top ? outer.topRight() + QPoint(-4, 4) : outer.bottomRight();
    };
    area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->maximum());
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->minimum());
    EXPECT_TRUE(runUntil([&] { return shown.contains(corner(true)); }));
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    EXPECT_TRUE(runUntil([&] { return shown.contains(corner(false)); }));
}

TEST_F(ChildWindowTest, ControlKeysSwitchAndCloseChildWindows) {
    openWindows(2);
    fw::ChildFrame* second = activeChild();
    fw::ChildFrame* first = frames().front();
    ASSERT_NE(first, second);
    press(Qt::Key_F6, Qt::ControlModifier);
    EXPECT_TRUE(runUntil([&] { return activeChild() == first; }));
    press(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_TRUE(runUntil([&] { return activeChild() == second; }));
    press(Qt::Key_F6, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(runUntil([&] { return activeChild() == first; }));
    press(Qt::Key_F4, Qt::ControlModifier);
    EXPECT_TRUE(runUntil([&] { return frames().size() == 1; }));
    EXPECT_EQ(second, frames().front());
}

}  // namespace
}  // namespace velmora::testing
