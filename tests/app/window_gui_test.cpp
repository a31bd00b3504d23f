// The child window keeps the picture size; the arrow keys turn the picture.
#include <QTest>
#include <set>
#include <utility>

#include "framework/standard_commands.h"
#include "tests/app/app_test_fixture.h"
#include "ui/command_ids.h"

namespace velmora::testing {
namespace {

using WindowTest = AppTest;

// Resizes the child window to a larger, a smaller and a nearly empty size in turn; each time the
// frame must come back to the outer size it had at the start, so one round leaves nothing behind
// for the next.
TEST_F(WindowTest, ResizedWindowSnapsBackToThePictureSize) {
    fw::ChildFrame* child = activeChild();
    const QSize outer = child->size();
    // The last size leaves the view no pixels at all, only the title bar.
    const int titleBar = outer.height() - 240;
    for (const QSize size : {QSize(500, 420), QSize(200, 150), QSize(200, titleBar)}) {
        SCOPED_TRACE(size.height());
        child->resize(size);
        // The fit may come only once events are handled, so the test runs the event loop until the
        // view has its size and compares the frame after that.
        ASSERT_TRUE(runUntil([&] { return view()->size() == QSize(320, 240); }));
        EXPECT_EQ(outer, child->size());
    }
    EXPECT_EQ(320, view()->viewportW);
    EXPECT_EQ(240, view()->viewportH);
}

// Tiling resizes both windows, but only the active one is then fitted to its picture. The other
// window must differ from 320 by 240 at the end, which shows that the arrangement really changed
// it.
TEST_F(WindowTest, TileFitsOnlyTheActiveWindowBackToItsPicture) {
    ASSERT_TRUE(command(cmd::kWindowNew));
    ASSERT_TRUE(runUntil([this] { return frames().size() == 2 && view()->viewReady; }));
    fw::ChildFrame* active = activeChild();
    // Takes whichever of the two frames is not the active one, so the test does not depend on the
    // order of frames().
    fw::ChildFrame* other = frames().front() == active ? frames().back() : frames().front();
    ASSERT_NE(active, other);

    ASSERT_TRUE(command(cmd::kWindowTile));
    // Noted before the waiting below, so that a fit arriving late at this window would show as a
    // difference.
    const QSize tiled = other->size();
    ASSERT_TRUE(runUntil([&] { return active->view()->size() == QSize(320, 240); }));
    // Whatever the arrangement posted has run and shows.
    ASSERT_FALSE(settledScreen(*frame).isNull());
    EXPECT_EQ(QSize(320, 240), active->view()->size());
    // The other window keeps the size the arrangement gave it.
    EXPECT_EQ(tiled, other->size());
    EXPECT_NE(QSize(320, 240), other->view()->size());
}

// Gives the two windows different pictures, 640 by 480 and 256 by 256, so that a cascade giving
// both the same size cannot pass.
TEST_F(WindowTest, CascadeKeepsEveryWindowAtItsPicture) {
    ASSERT_TRUE(command(cmd::kSize640x480));
    ASSERT_TRUE(command(cmd::kWindowNew));
    ASSERT_TRUE(runUntil([this] { return frames().size() == 2 && view()->viewReady; }));
    ASSERT_TRUE(command(cmd::kSize256x256));

    ASSERT_TRUE(command(cmd::kWindowCascade));
    ASSERT_FALSE(settledScreen(*frame).isNull());
    // A set leaves the order of the windows out of the comparison. Two windows of equal size would
    // fall together into one entry and fail it.
    std::set<std::pair<int, int>> sizes;
    for (fw::ChildFrame* child : frames())
        sizes.insert({child->view()->width(), child->view()->height()});
    EXPECT_EQ((std::set<std::pair<int, int>>{{256, 256}, {640, 480}}), sizes);
}

// The size command runs while the view is hidden, so the new size can be checked only after the
// window is restored.
TEST_F(WindowTest, APictureSizeChosenWhileMinimizedIsTakenOnRestore) {
    fw::ChildFrame* child = activeChild();
    child->showMinimized();
    ASSERT_TRUE(runUntil([&] { return !view()->isVisible(); }));
    // Lets the minimizing settle before the command, so that the size is chosen in a window that
    // is fully minimized.
    ASSERT_FALSE(settledScreen(*frame).isNull());
    ASSERT_TRUE(command(cmd::kSize640x480));
    child->showNormal();
    EXPECT_TRUE(runUntil([&] { return view()->size() == QSize(640, 480); }))
        << view()->width() << "x" << view()->height();
}

TEST_F(WindowTest, XySizeCommandsGiveThatClientSizeAndCheckOnlyTheirItem) {
    struct Case {
        int id;
        QSize size;
    };
    const Case cases[] = {
        {cmd::kSize256x256, {256, 256}}, {cmd::kSize320x240, {320, 240}},
        {cmd::kSize400x300, {400, 300}}, {cmd::kSize640x480, {640, 480}},
        {cmd::kSize800x600, {800, 600}}, {cmd::kSize1024x768, {1024, 768}},
    };
    // Narrows the checked items to those of the sizes, since items of other menus, such as the
    // drawing mode, can be checked too.
    const std::set<int> sizeItems = {cmd::kSize256x256, cmd::kSize320x240, cmd::kSize400x300,
                                     cmd::kSize640x480, cmd::kSize800x600, cmd::kSize1024x768};
    // In point-cloud mode a restart is a new calculation.
    showFinishedCloud();
    // Each round ends with finishCalculation(), so the calculation seen running in the next round
    // was started by that round's size command. The second case returns to 320 by 240 from 256 by
    // 256 and so is a real change as well.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_TRUE(command(c.id));
        EXPECT_EQ(c.size.width(), view()->imageWidth);
        EXPECT_EQ(c.size.height(), view()->imageHeight);
        // Compared without running the event loop first: the view must have its new size as soon
        // as the command returns.
        EXPECT_EQ(c.size, view()->size());
        EXPECT_EQ(1, view()->isCalculating);
        std::set<int> checkedSizes;
        for (int id : checkedItems())
            if (sizeItems.count(id)) checkedSizes.insert(id);
        EXPECT_EQ(std::set<int>{c.id}, checkedSizes);
        // The size stays once the posted fits have run.
        finishCalculation();
        ASSERT_FALSE(settledScreen(*frame).isNull());
        EXPECT_EQ(c.size, view()->size());
        EXPECT_EQ(c.size.width(), view()->viewportW);
        EXPECT_EQ(c.size.height(), view()->viewportH);
    }
}

TEST_F(WindowTest, ArrowKeysTurnByFiveDegrees) {
    struct Case {
        Qt::Key key;
        float rotX;
        float rotZ;
    };
    // Up and Down change only rotX, Left and Right only rotZ. The A key stands for keys that turn
    // nothing but still have to bring a repaint.
    const Case cases[] = {
        {Qt::Key_Up, -5, 0},   {Qt::Key_Down, 5, 0}, {Qt::Key_Left, 0, -5},
        {Qt::Key_Right, 0, 5}, {Qt::Key_A, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Both angles start from zero in each case, so the expected values are the whole angles
        // and not sums over the earlier keys.
        view()->rotX = 0;
        view()->rotZ = 0;
        // Created before the key is sent, so that a paint caused by the key is counted even if it
        // comes at once.
        PaintCount paints(view());
        QTest::keyClick(view(), c.key);
        EXPECT_EQ(c.rotX, view()->rotX);
        EXPECT_EQ(c.rotZ, view()->rotZ);
        // Every key asks for a repaint.
        EXPECT_TRUE(runUntil([&] { return paints.frames > 0; }));
    }
}

// 72 steps of 5 degrees make a full turn of 360. Press 71 must give -355 and press 72 exactly 0,
// so the angle wraps there instead of reaching -360.
TEST_F(WindowTest, SeventyTwoUpKeysComeBackToZero) {
    for (int press = 1; press <= 72; ++press) {
        QTest::keyClick(view(), Qt::Key_Up);
        ASSERT_EQ(static_cast<float>(-5 * (press % 72)), view()->rotX) << "press " << press;
    }
    EXPECT_EQ(0.0f, view()->rotX);
}

TEST_F(WindowTest, AHalfDegreeGoesAtTheNextKeyWhicheverItIs) {
    for (const Qt::Key key : {Qt::Key_Left, Qt::Key_Space}) {
        SCOPED_TRACE(key);
        view()->rotX = 12.5f;
        view()->rotZ = -7.5f;
        QTest::keyClick(view(), key);
        EXPECT_EQ(12.0f, view()->rotX);
        EXPECT_EQ(key == Qt::Key_Left ? -12.0f : -7.0f, view()->rotZ);
    }
}

}  // namespace
}  // namespace velmora::testing
