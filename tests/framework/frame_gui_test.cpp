/*
 * Exercises the main frame as a user sees it: menus, titles, child windows, tool bar and status
 * bar. Commands are sent to the frame or typed as keys, and the results are read from the Qt
 * widgets and from the record that events() keeps. Menu items are brought up to date when their
 * menu opens, so tests open and close a menu before reading it. Tool bar buttons and lock panes
 * change while the event loop runs, so tests wait for those.
 */
#include <QAction>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolButton>

#include "framework/doc_template.h"
#include "framework/document.h"
#include "framework/frame_status_bar.h"
#include "framework/frame_tool_bar.h"
#include "framework/standard_commands.h"
#include "gui_test_fixture.h"

// Xlib last: its macros clash with names in the headers above.
#include <X11/XKBlib.h>

namespace velmora::fw::testing {
namespace {

const QStringList kDocumentMenuTitles{"&File", "Options", "&View", "&Window", "&Help"};
const QStringList kNoDocumentMenuTitles{"&File", "&View", "&Help"};

// Compares the full title with its "&", and returns null if there is none, which callers check
// before use.
QMenu* menuNamed(MainFrame& frame, const QString& title) {
    for (QAction* action : frame.menuBar()->actions())
        if (action->text() == title) return action->menu();
    return nullptr;
}

// The text includes the shortcut after a tab where there is one, as in "&New\tCtrl+N".
QAction* itemNamed(QMenu& menu, const QString& text) {
    for (QAction* action : menu.actions())
        if (action->text() == text) return action;
    return nullptr;
}

// Opens the menu (so that it updates its items) and closes it again.
void openAndClose(QMenu& menu) {
    // popup() returns at once, unlike exec(), so the test is not held up by the open menu.
    menu.popup(QPoint(10, 10));
    menu.hide();
}

using FrameTest = GuiTest;

TEST_F(FrameTest, StartsWithOneUntitledDocumentUnderTheDocumentMenu) {
    EXPECT_EQ(QStringList{"Doc1"}, captions());
    EXPECT_EQ("Velmora - Doc1", frame->windowTitle());
    EXPECT_EQ(kDocumentMenuTitles, menuTitles());
    EXPECT_EQ(Qt::TopToolBarArea, frame->toolBarArea(frame->toolBar()));
    EXPECT_EQ("Ready", frame->frameStatusBar()->messageText());
}

TEST_F(FrameTest, MenuBarFollowsTheChildWindows) {
    // The checks follow without running the event loop, so closing must take the window and its
    // document out of the lists at once.
    frames().front()->close();
    EXPECT_TRUE(frames().empty());
    EXPECT_TRUE(app->docTemplates().front()->documents().empty())
        << "the document goes with its window";
    EXPECT_EQ(kNoDocumentMenuTitles, menuTitles());
    EXPECT_EQ("Velmora", frame->windowTitle());

    // Without a child window only the application's commands are enabled.
    ASSERT_TRUE(runEventLoopUntil(
        [&] { return !frame->toolBar()->commandAction(kCmdToggle)->isEnabled(); }));
    // The application itself handles About, so the button needs no view. The wait above ensures
    // that the buttons have been updated by now.
    EXPECT_TRUE(frame->toolBar()->commandAction(cmd::kAppAbout)->isEnabled());

    // The accelerator works under either menu.
    QTest::keyClick(frame, Qt::Key_N, Qt::ControlModifier);
    // Doc2 and not Doc1: the counter goes on although no document is open.
    EXPECT_EQ(QStringList{"Doc2"}, captions());
    EXPECT_EQ(kDocumentMenuTitles, menuTitles());
    EXPECT_EQ("Velmora - Doc2", frame->windowTitle());
}

TEST_F(FrameTest, TitlesNumberNewDocumentsAndWindowsOfOneDocument) {
    ASSERT_TRUE(frame->sendCommand(cmd::kFileNew));
    ASSERT_TRUE(frame->sendCommand(cmd::kWindowNew));
    // A window number is added just where a document has more than one window, and the frame's own
    // title leaves it out.
    EXPECT_EQ((QStringList{"Doc1", "Doc2:1", "Doc2:2"}), captions());
    EXPECT_EQ("Velmora - Doc2", frame->windowTitle());

    // A caption written over is replaced by the title when it is set again.
    frames()[1]->setWindowTitle("calc: 70");
    // Setting the same title again is enough to rewrite the captions of the document's windows.
    frame->activeDocument()->SetTitle(frame->activeDocument()->GetTitle());
    EXPECT_EQ((QStringList{"Doc1", "Doc2:1", "Doc2:2"}), captions());

    // Both views of the document hear UpdateAllViews; the other one does not.
    events().hints.clear();
    ASSERT_TRUE(frame->sendCommand(kCmdNotify));
    // Exactly two hints, one for each window of Doc2; a third would mean that the view of Doc1 was
    // told too.
    EXPECT_EQ((std::vector<long>{kHint, kHint}), events().hints);

    // Close takes the document with all its windows; numbers are not reused.
    ASSERT_TRUE(frame->sendCommand(cmd::kFileClose));
    EXPECT_EQ(QStringList{"Doc1"}, captions());
    ASSERT_TRUE(frame->sendCommand(cmd::kFileNew));
    EXPECT_EQ((QStringList{"Doc1", "Doc3"}), captions());
}

TEST_F(FrameTest, ClosingOneOfTwoWindowsKeepsTheDocument) {
    ASSERT_TRUE(frame->sendCommand(cmd::kWindowNew));
    EXPECT_EQ((QStringList{"Doc1:1", "Doc1:2"}), captions());
    frames().back()->close();
    // With one window left the number is dropped, so "Doc1:1" becomes "Doc1".
    EXPECT_EQ(QStringList{"Doc1"}, captions());
    ASSERT_NE(nullptr, frame->activeDocument());
    EXPECT_EQ(1u, frame->activeDocument()->views().size());
    EXPECT_EQ(1, events().destroys);
}

TEST_F(FrameTest, ItemsAndButtonsShowTheStateOfTheirUpdateHandlers) {
    QMenu* options = menuNamed(*frame, "Options");
    ASSERT_NE(nullptr, options);
    QAction* toggle = itemNamed(*options, "Toggle");
    QAction* plain = itemNamed(*options, "Plain");
    QAction* button = frame->toolBar()->commandAction(kCmdToggle);
    ASSERT_TRUE(toggle && plain && button);

    // The view starts with its toggle off, so the first command turns it on and the second turns
    // it off again; the order of the values matters.
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on ? "on" : "off");
        ASSERT_TRUE(frame->sendCommand(kCmdToggle));
        openAndClose(*options);
        EXPECT_EQ(on, toggle->isChecked());
        EXPECT_TRUE(toggle->isEnabled());
        // Plain has no update handler: it is enabled because the view handles its command, and it
        // keeps no check mark.
        EXPECT_FALSE(plain->isChecked());
        EXPECT_TRUE(plain->isEnabled());
        // The button is not tied to the menu opening, so it gets time in the event loop to follow.
        EXPECT_TRUE(runEventLoopUntil([&] { return button->isChecked() == on; }));
    }

    QMenu* view = menuNamed(*frame, "&View");
    ASSERT_NE(nullptr, view);
    openAndClose(*view);
    EXPECT_TRUE(itemNamed(*view, "&Toolbar")->isChecked());
    ASSERT_TRUE(frame->sendCommand(cmd::kViewToolBar));
    EXPECT_TRUE(frame->toolBar()->isHidden());
    // The check mark is refreshed by opening the menu again; before that the item would still show
    // the old state.
    openAndClose(*view);
    EXPECT_FALSE(itemNamed(*view, "&Toolbar")->isChecked());
    EXPECT_TRUE(itemNamed(*view, "&Status Bar")->isChecked());
}

TEST_F(FrameTest, RecentFileItemIsGrayedWhileTheListIsEmpty) {
    QMenu* file = menuNamed(*frame, "&File");
    ASSERT_NE(nullptr, file);
    openAndClose(*file);
    // Looked up while the list is empty. The same action is later hidden, not removed, so the
    // pointer can still be read below.
    QAction* placeholder = itemNamed(*file, "Recent File");
    ASSERT_NE(nullptr, placeholder);
    EXPECT_TRUE(placeholder->isVisible());
    EXPECT_FALSE(placeholder->isEnabled());

    app->AddToRecentFileList("/tmp/one.doc");
    app->AddToRecentFileList("/tmp/two.doc");
    openAndClose(*file);
    EXPECT_FALSE(placeholder->isVisible());
    // Entries are numbered from the newest, so the file added last gets "&1".
    QAction* first = itemNamed(*file, "&1 /tmp/two.doc");
    QAction* second = itemNamed(*file, "&2 /tmp/one.doc");
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(first->isEnabled());
    // The second entry has no prompt of its own in the command table and borrows that of the first
    // recent-file command.
    EXPECT_EQ("Open this document", second->statusTip());
}

TEST_F(FrameTest, StatusBarShowsReadyAndThePromptOfTheHighlightedItem) {
    FrameStatusBar* status = frame->frameStatusBar();
    QMenu* file = menuNamed(*frame, "&File");
    ASSERT_NE(nullptr, file);
    // Opens the File menu without blocking, so an item can then be highlighted from code.
    frame->menuBar()->setActiveAction(file->menuAction());
    ASSERT_TRUE(file->isVisible());
    file->setActiveAction(itemNamed(*file, "&New\tCtrl+N"));
    EXPECT_EQ("Create a new document", status->messageText());
    file->hide();
    EXPECT_EQ("Ready", status->messageText());

    // The button's tool tip is the part after "\n", its prompt the part before.
    QAction* toggle = frame->toolBar()->commandAction(kCmdToggle);
    EXPECT_EQ("Toggle", toggle->toolTip());
    auto* button = dynamic_cast<QToolButton*>(frame->toolBar()->widgetForAction(toggle));
    ASSERT_NE(nullptr, button);
    EXPECT_EQ("Toggle the thing", button->statusTip());
    QTest::mouseMove(button);
    EXPECT_TRUE(runEventLoopUntil([&] { return status->messageText() == "Toggle the thing"; }));
    // Moving the pointer off the button must bring the idle text back.
    QTest::mouseMove(frame->mdiArea());
    EXPECT_TRUE(runEventLoopUntil([&] { return status->messageText() == "Ready"; }));
}

// The key panes show their text only while the lock is on.
TEST_F(FrameTest, LockPanesShowTheirTextOnlyWhileTheLockIsOn) {
    FrameStatusBar* status = frame->frameStatusBar();
    // A lock that is on from the start makes this wait run out and the test fail, since the cases
    // below assume that all begin off.
    ASSERT_TRUE(runEventLoopUntil([&] { return status->lockPaneText(0).isEmpty(); }));
    EXPECT_EQ("", status->lockPaneText(1));
    EXPECT_EQ("", status->lockPaneText(2));

    struct Case {
        unsigned int modifier;
        int pane;
        QString text;
    };
    // LockMask is Caps Lock; Mod2Mask is the modifier that Num Lock usually has. The third pane is
    // checked just for being empty.
    const Case cases[] = {{LockMask, 0, "CAP"}, {Mod2Mask, 1, "NUM"}};
    // A connection of the test's own. Lock state belongs to the X server, so a change made here
    // reaches the program too.
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(nullptr, display);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // The third argument picks the modifiers to change and the fourth gives their new state:
        // the same mask locks, 0 unlocks.
        XkbLockModifiers(display, XkbUseCoreKbd, c.modifier, c.modifier);
        // Sends the buffered request and waits until the server has handled it; otherwise it could
        // sit in the buffer during the wait below.
        XSync(display, False);
        EXPECT_TRUE(runEventLoopUntil([&] { return status->lockPaneText(c.pane) == c.text; }));
        // Unlocking also keeps this lock from leaking into the next case or test.
        XkbLockModifiers(display, XkbUseCoreKbd, c.modifier, 0);
        XSync(display, False);
        EXPECT_TRUE(runEventLoopUntil([&] { return status->lockPaneText(c.pane).isEmpty(); }));
    }
    XCloseDisplay(display);
}

}  // namespace
}  // namespace velmora::fw::testing
