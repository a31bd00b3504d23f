#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/command_router.h"

namespace velmora::fw {
namespace {

constexpr int kBoth = 100;          // handled by the view and the document
constexpr int kDocOnly = 101;       // handled by the document only
constexpr int kAppOnly = 102;       // handled by the application only
constexpr int kNobody = 103;        // no handler anywhere
constexpr int kChecked = 104;       // view: handler, update sets the check mark only
constexpr int kCheckOnly = 105;     // view: update sets the check mark, no handler anywhere
constexpr int kDisabled = 106;      // view: handler, update disables it
constexpr int kEnabledNoCmd = 107;  // view: update enables it, no handler anywhere
constexpr int kDocDecides = 108;    // doc update unchecks, view handles the command
constexpr int kRangeFirst = 200;
constexpr int kRangeLast = 203;

std::vector<std::string> calls;

class FakeView : public CommandTarget {
public:
    FakeView() {
        static constexpr CommandEntry<FakeView> kCommands[] = {
            {kBoth, &FakeView::onBoth},
            {kChecked, &FakeView::onChecked},
            {kDisabled, &FakeView::onDisabled},
            {kDocDecides, &FakeView::onDocDecides},
        };
        static constexpr UpdateEntry<FakeView> kUpdates[] = {
            {kChecked, &FakeView::checkIt},
            {kCheckOnly, &FakeView::checkIt},
            {kDisabled, &FakeView::disableIt},
            {kEnabledNoCmd, &FakeView::enableIt},
        };
        addCommands(this, kCommands);
        addUpdateHandlers(this, kUpdates);
    }

protected:
    void onBoth() { calls.push_back("view both"); }

private:
    void onChecked() { calls.push_back("view checked"); }
    void onDisabled() { calls.push_back("view disabled"); }
    void onDocDecides() { calls.push_back("view doc-decides"); }
    void checkIt(CommandState& s) { s.SetCheck(1); }
    void disableIt(CommandState& s) { s.Enable(false); }
    void enableIt(CommandState& s) { s.Enable(true); }
};

// A derived class registers after its base: its handler replaces the base's.
class DerivedView : public FakeView {
public:
    DerivedView() {
        static constexpr CommandEntry<DerivedView> kCommands[] = {{kBoth, &DerivedView::onBoth2}};
        addCommands(this, kCommands);
    }

private:
    void onBoth2() { calls.push_back("derived both"); }
};

class FakeDoc : public CommandTarget {
public:
    FakeDoc() {
        static constexpr CommandEntry<FakeDoc> kCommands[] = {{kBoth, &FakeDoc::onBoth},
                                                              {kDocOnly, &FakeDoc::onDocOnly}};
        static constexpr UpdateEntry<FakeDoc> kUpdates[] = {{kDocDecides, &FakeDoc::uncheck}};
        addCommands(this, kCommands);
        addUpdateHandlers(this, kUpdates);
    }

private:
    void onBoth() { calls.push_back("doc both"); }
    void onDocOnly() { calls.push_back("doc only"); }
    void uncheck(CommandState& s) { s.SetCheck(0); }
};

class FakeApp : public CommandTarget {
public:
    FakeApp() {
        static constexpr CommandEntry<FakeApp> kCommands[] = {{kAppOnly, &FakeApp::onAppOnly}};
        static constexpr CommandRangeEntry<FakeApp> kRanges[] = {
            {kRangeFirst, kRangeLast, &FakeApp::onRange}};
        addCommands(this, kCommands);
        addCommandRanges(this, kRanges);
    }

private:
    void onAppOnly() { calls.push_back("app only"); }
    void onRange(int id) { calls.push_back("app range " + std::to_string(id)); }
};

class CommandRoutingTest : public ::testing::Test {
protected:
    void SetUp() override { calls.clear(); }

    // The route as the main frame builds it: active view, its document, the
    // application; without a child window only the application remains.
    CommandRouter router(bool withDocument) {
        return CommandRouter([this, withDocument] {
            if (!withDocument) return std::vector<CommandTarget*>{nullptr, nullptr, &app};
            return std::vector<CommandTarget*>{&view, &doc, &app};
        });
    }

    FakeView view;
    FakeDoc doc;
    FakeApp app;
};

TEST_F(CommandRoutingTest, FirstTargetOnTheRouteHandlesTheCommand) {
    struct Case {
        int id;
        bool withDocument;
        bool handled;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {kBoth, true, true, {"view both"}},
        {kDocOnly, true, true, {"doc only"}},
        {kAppOnly, true, true, {"app only"}},
        {kAppOnly, false, true, {"app only"}},
        {kDocOnly, false, false, {}},
        {kNobody, true, false, {}},
        {kRangeFirst + 2, true, true, {"app range 202"}},
        {kRangeLast + 1, true, false, {}},
        // An update handler that disables the command keeps it from running.
        {kDisabled, true, false, {}},
        // One that only sets the check mark does not.
        {kChecked, true, true, {"view checked"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("command " + std::to_string(c.id));
        calls.clear();
        EXPECT_EQ(c.handled, router(c.withDocument).execute(c.id));
        EXPECT_EQ(c.calls, calls);
    }
}

TEST_F(CommandRoutingTest, StateComesFromUpdateHandlerOrFromWhetherAnyoneHandlesIt) {
    struct Case {
        int id;
        bool withDocument;
        bool enabled;
        bool checked;
    };
    const Case cases[] = {
        {kBoth, true, true, false},  // handler, no update handler
        {kAppOnly, true, true, false},
        {kAppOnly, false, true, false},   // app-level commands stay enabled without a child
        {kBoth, false, false, false},     // no child window: nobody handles it
        {kNobody, true, false, false},    // grayed
        {kChecked, true, true, true},     // update checks, handler enables
        {kCheckOnly, true, false, true},  // update checks, but nobody handles it
        {kDisabled, true, false, false},
        {kEnabledNoCmd, true, true, false},  // an explicit Enable wins
        {kDocDecides, true, true, false},    // the doc's update handler, the view's handler
        {kRangeLast, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("command " + std::to_string(c.id));
        const CommandState state = router(c.withDocument).query(c.id);
        EXPECT_EQ(c.enabled, state.enabled());
        EXPECT_EQ(c.checked, state.checked());
    }
    EXPECT_TRUE(calls.empty()) << "querying a state must run no command";
}

TEST(CommandTargetTest, DerivedRegistrationReplacesTheBaseHandler) {
    calls.clear();
    DerivedView view;
    EXPECT_TRUE(view.handleCommand(kBoth));
    EXPECT_TRUE(view.handleCommand(kChecked));
    EXPECT_EQ((std::vector<std::string>{"derived both", "view checked"}), calls);
}

// A handler may destroy the target whose table holds it (a document that
// closes itself); routing must not touch the target afterwards.
TEST(CommandTargetTest, HandlerMayDestroyItsOwnTarget) {
    struct SelfDestroying : CommandTarget {
        explicit SelfDestroying(SelfDestroying** slot) {
            addCommand(1, [this, slot] {
                *slot = nullptr;
                delete this;
            });
        }
    };
    SelfDestroying* target = nullptr;
    target = new SelfDestroying(&target);
    CommandRouter router([&] { return std::vector<CommandTarget*>{target}; });
    EXPECT_TRUE(router.execute(1));
    EXPECT_EQ(nullptr, target);
}

}  // namespace
}  // namespace velmora::fw
