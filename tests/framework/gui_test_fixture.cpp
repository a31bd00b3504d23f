/*
 * Brings the test program up before a test and takes it down afterwards, waiting at each stage for
 * the window system, so that a test body finds its main frame exposed and active.
 */
#include "gui_test_fixture.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenuBar>
#include <QSettings>
#include <QTest>

namespace velmora::fw::testing {

void GuiTest::SetUp() {
    // Emptied before the application starts, because the wait at the end of the set-up counts
    // initial updates from zero.
    events() = {};
    QSettings(QString::fromLatin1(kOrganisation), QString::fromLatin1(kAppTitle)).clear();
    app = std::make_unique<TestApp>();
    ASSERT_TRUE(app->InitInstance());
    frame = app->mainFrame();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    ASSERT_TRUE(runEventLoopUntil([] { return events().initialUpdates == 1; }))
        << "creates " << events().creates;
}

void GuiTest::TearDown() {
    app->ExitInstance();
    app.reset();
    // Deletions queued with deleteLater would otherwise wait for an event loop, perhaps the next
    // test's.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QStringList GuiTest::captions() const {
    QStringList list;
    for (ChildFrame* f : frames()) list << f->windowTitle();
    return list;
}

TestView* GuiTest::activeView() const { return dynamic_cast<TestView*>(frame->activeView()); }

QStringList GuiTest::menuTitles() const {
    QStringList titles;
    for (QAction* action : frame->menuBar()->actions()) titles << action->text();
    return titles;
}

}  // namespace velmora::fw::testing
