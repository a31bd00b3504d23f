#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QTest>

#include "framework/standard_commands.h"
#include "gui_test_fixture.h"

namespace velmora::fw::testing {
namespace {

using ViewTest = GuiTest;

const QColor kBlue(0, 128, 255);  // what the test view paints
const QColor kRed(255, 0, 0);

void expectColor(const QImage& image, const QColor& expected) {
    ASSERT_FALSE(image.isNull());
    for (const QPoint p : {QPoint(0, 0), QPoint(image.width() - 1, image.height() - 1)}) {
        const QColor c = image.pixelColor(p);
        EXPECT_EQ(expected.red(), c.red());
        EXPECT_NEAR(expected.green(), c.green(), 1);
        EXPECT_EQ(expected.blue(), c.blue());
    }
}

TEST_F(ViewTest, HooksRunInTheirOrderOnceEach) {
    // The document was made before the main window was shown: the initial
    // update still waits for the view's context.
    ASSERT_GE(events().log.size(), 2u);
    EXPECT_EQ("create", events().log[0]);
    EXPECT_EQ("initial update", events().log[1]);
    EXPECT_TRUE(runEventLoopUntil([] { return events().draws > 0 && events().sizes > 0; }));

    // A window opened later has its context at once.
    ASSERT_TRUE(frame->sendCommand(cmd::kFileNew));
    ASSERT_TRUE(runEventLoopUntil([] { return events().initialUpdates == 2; }))
        << "creates " << events().creates;
    EXPECT_EQ(2, events().creates);

    frames().back()->close();
    frames().back()->close();
    EXPECT_EQ(2, events().destroys);
    EXPECT_EQ(2, events().destroysWithContext);
    EXPECT_EQ("destroy", events().log.back());
    // The closed windows are deleted: still no second destroy.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(2, events().destroys);
}

TEST_F(ViewTest, FrameFitGivesTheExactClientSize) {
    TestView* view = activeView();
    ASSERT_NE(nullptr, view);
    const QPoint position = frames().front()->pos();
    for (const QSize size : {QSize(256, 256), QSize(320, 240), QSize(641, 481), QSize(1024, 768)}) {
        SCOPED_TRACE(size.width());
        view->pictureSize = size;
        ASSERT_TRUE(frame->sendCommand(kCmdFit));
        EXPECT_EQ(size, view->size());
        EXPECT_EQ(position, frames().front()->pos());
    }
    EXPECT_GE(view->devicePixelRatioF(), 1.0);
}

// A size change posts the fit, which puts the window back.
TEST_F(ViewTest, ResizedWindowSnapsBackToThePictureSize) {
    TestView* view = activeView();
    ASSERT_NE(nullptr, view);
    view->fitOnSize = true;
    frames().front()->resize(500, 420);
    EXPECT_TRUE(runEventLoopUntil([&] { return view->size() == view->pictureSize; }));
}

TEST_F(ViewTest, KeyDownForEveryPressIncludingRepeatsKeyUpOnce) {
    TestView* view = activeView();
    ASSERT_NE(nullptr, view);
    // The active window's view has the keyboard.
    EXPECT_EQ(view, QApplication::focusWidget());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    EXPECT_EQ((std::vector<int>{Qt::Key_Up}), events().keysDown);
    EXPECT_EQ((std::vector<int>{Qt::Key_Up}), events().keysUp);
    events().keysDown.clear();
    events().keysUp.clear();

    struct Key {
        QEvent::Type type;
        bool autoRepeat;
    };
    // Holding a key down: press, then pairs of repeated release and press,
    // then the real release.
    const Key sequence[] = {{QEvent::KeyPress, false}, {QEvent::KeyRelease, true},
                            {QEvent::KeyPress, true},  {QEvent::KeyRelease, true},
                            {QEvent::KeyPress, true},  {QEvent::KeyRelease, false}};
    for (const Key& k : sequence) {
        QKeyEvent event(k.type, Qt::Key_Left, Qt::NoModifier, QString(), k.autoRepeat);
        QCoreApplication::sendEvent(view, &event);
    }
    EXPECT_EQ((std::vector<int>{Qt::Key_Left, Qt::Key_Left, Qt::Key_Left}), events().keysDown);
    EXPECT_EQ((std::vector<int>{Qt::Key_Left}), events().keysUp);
}

TEST_F(ViewTest, MouseDragReportsPressMovesWithAButtonAndRelease) {
    TestView* view = activeView();
    ASSERT_NE(nullptr, view);
    struct Mouse {
        QEvent::Type type;
        QPoint pos;
        Qt::MouseButton button;
        Qt::MouseButtons buttons;
    };
    const Mouse sequence[] = {
        {QEvent::MouseMove, {5, 5}, Qt::NoButton, Qt::NoButton},  // hovering: not a drag
        {QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton, Qt::LeftButton},
        {QEvent::MouseMove, {20, 15}, Qt::NoButton, Qt::LeftButton},
        {QEvent::MouseButtonRelease, {25, 18}, Qt::LeftButton, Qt::NoButton},
    };
    for (const Mouse& m : sequence) {
        QMouseEvent event(m.type, QPointF(m.pos), view->mapToGlobal(QPointF(m.pos)), m.button,
                          m.buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &event);
    }
    EXPECT_EQ((std::vector<std::string>{"press 10,10 1", "move 20,15 1", "release 25,18 1"}),
              events().drags);
}

TEST_F(ViewTest, InvalidatePaintsLaterAndTheLastFrameCanBeReadBack) {
    TestView* view = activeView();
    ASSERT_NE(nullptr, view);
    ASSERT_TRUE(runEventLoopUntil([] { return events().draws > 0; }));
    const int draws = events().draws;
    view->Invalidate();
    EXPECT_EQ(draws, events().draws);
    ASSERT_TRUE(runEventLoopUntil([&] { return events().draws > draws; }));

    const int before = events().draws;
    const QImage image = view->readLastFrame();
    EXPECT_EQ(before, events().draws) << "reading the frame must not repaint";
    ASSERT_EQ(view->framebufferSize(), image.size());
    expectColor(image, kBlue);
}

// Drawing outside a paint goes to the back buffer; the window shows it only
// after a swap, and paints that draw nothing keep what it shows.
TEST_F(ViewTest, WindowShowsTheBackBufferOnlyAfterASwap) {
    TestView* view = activeView();
    ASSERT_NE(nullptr, view);
    ASSERT_TRUE(runEventLoopUntil([] { return events().draws > 0; }));
    view->drawNothing = true;

    ASSERT_TRUE(view->glMakeCurrent());
    QOpenGLFunctions* gl = QOpenGLContext::currentContext()->functions();
    gl->glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    gl->glClear(GL_COLOR_BUFFER_BIT);
    view->glDoneCurrent();
    int draws = events().draws;
    view->Invalidate();
    ASSERT_TRUE(runEventLoopUntil([&] { return events().draws > draws; }));
    expectColor(view->readLastFrame(), kRed);
    // grabFramebuffer paints (drawing nothing) and reads what the window shows.
    expectColor(view->grabFramebuffer(), kBlue);

    ASSERT_TRUE(view->glMakeCurrent());
    draws = events().draws;
    view->glSwapBuffers();
    view->glDoneCurrent();
    // The swap asks for the paint that shows it.
    ASSERT_TRUE(runEventLoopUntil([&] { return events().draws > draws; }));
    expectColor(view->grabFramebuffer(), kRed);
    expectColor(view->readLastFrame(), kRed);
}

}  // namespace
}  // namespace velmora::fw::testing
