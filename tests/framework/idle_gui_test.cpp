#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QMenu>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <string>

#include "gui_test_fixture.h"

namespace velmora::fw::testing {
namespace {

using IdleTest = GuiTest;

// Starts a round of idle calls with an event of no meaning, lets it die down
// (the idle function has said false), then forgets the calls.
void settle(const TestApp& app) {
    events().idleCounts.clear();
    QCoreApplication::postEvent(app.mainFrame(), new QEvent(QEvent::User));
    ASSERT_TRUE(runEventLoopUntil([&] {
        const auto& counts = events().idleCounts;
        return !counts.empty() && !app.idleResult(counts.back());
    }));
    events().idleCounts.clear();
}

TEST_F(IdleTest, TrueAsksForTheNextCallAtOnceFalseWaitsForAnEvent) {
    // True for counts 0 to 19: twenty calls in a row, then the false one.
    app->idleResult = [](long count) { return count < 20; };
    settle(*app);
    frame->postCommand(kCmdPlain);
    ASSERT_TRUE(runEventLoopUntil([] { return events().log.back() == "plain"; }));
    ASSERT_TRUE(runEventLoopUntil([] {
        const auto& c = events().idleCounts;
        return std::find(c.begin(), c.end(), 20) != c.end();
    }));
    const auto& counts = events().idleCounts;
    const auto twenty = std::find(counts.begin(), counts.end(), 20);
    ASSERT_GE(twenty - counts.begin(), 20);
    for (long expected = 20; expected >= 0; --expected)
        EXPECT_EQ(expected, *(twenty - (20 - expected)));

    // After a false nothing happens until an event: a spinning loop would
    // make thousands of calls here; the timers of the waiting loop allow a
    // few.
    app->idleResult = [](long) { return false; };
    settle(*app);
    runEventLoop(300);
    EXPECT_LE(events().idleCounts.size(), 3u);
    EXPECT_TRUE(std::all_of(events().idleCounts.begin(), events().idleCounts.end(),
                            [](long c) { return c == 0; }));

    // A repaint is no such event. The one call allowed here is owed to the
    // timer that ended the previous loop.
    const int draws = events().draws;
    activeView()->Invalidate();
    events().idleCounts.clear();
    EXPECT_TRUE(runEventLoopUntil([&] { return events().draws > draws; }));
    EXPECT_LE(events().idleCounts.size(), 1u);

    // An event brings exactly the next round of calls.
    events().idleCounts.clear();
    frame->postCommand(kCmdPlain);
    ASSERT_TRUE(runEventLoopUntil([] { return !events().idleCounts.empty(); }));
    EXPECT_EQ(0, events().idleCounts.front());
}

TEST_F(IdleTest, NoIdleCallsUnderModalDialogsPopupsOrNestedLoops) {
    using Wait = std::function<void()>;
    struct Case {
        std::string name;
        // Sets the blocking thing up, waits, takes it down.
        std::function<void(const Wait& wait)> run;
    };
    const Case cases[] = {
        {"modal dialog",
         [this](const Wait& wait) {
             QDialog dialog(frame);
             dialog.setModal(true);
             dialog.show();
             wait();
             dialog.hide();
         }},
        {"popup menu",
         [this](const Wait& wait) {
             QMenu menu(frame);
             menu.addAction("Item");
             menu.popup(frame->mapToGlobal(QPoint(50, 50)));
             wait();
             menu.close();
         }},
        {"nested event loop",
         [](const Wait& wait) {
             QEventLoop outer;
             QTimer::singleShot(0, &outer, [&] {
                 wait();
                 outer.quit();
             });
             outer.exec();
         }},
    };
    // An idle function that always wants more would be called all the time.
    app->idleResult = [](long) { return true; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events().idleCallsWhileBlocked = 0;
        c.run([] { runEventLoop(150); });
        EXPECT_EQ(0, events().idleCallsWhileBlocked);
        // Afterwards the calls go on.
        events().idleCounts.clear();
        EXPECT_TRUE(runEventLoopUntil([] { return !events().idleCounts.empty(); }));
    }
    app->idleResult = [](long) { return false; };
}

TEST_F(IdleTest, PostedCommandRunsAfterTheCurrentHandlerHasReturned) {
    events().log.clear();
    ASSERT_TRUE(frame->sendCommand(kCmdPostFirst));
    EXPECT_EQ((std::vector<std::string>{"first begins", "first ends"}), events().log);
    ASSERT_TRUE(runEventLoopUntil([] { return events().log.size() == 3; }));
    EXPECT_EQ("posted", events().log.back());
}

}  // namespace
}  // namespace velmora::fw::testing
