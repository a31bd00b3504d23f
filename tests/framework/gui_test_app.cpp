/*
 * Defines the test program's menus, commands, document type, view and application, along with the
 * event loop helpers that tests wait with. InitInstance installs the scripted prompts, loads the
 * settings, adds the document type, builds the main frame and runs the startup command before the
 * window is shown. Views, documents and the application register their command handlers in their
 * constructors. Their hooks write to the one record behind events(), which tests read to see what
 * ran and in which order.
 */
#include "gui_test_app.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QThread>
#include <QTimer>
#include <memory>

#include "framework/child_frame.h"
#include "framework/doc_template.h"
#include "framework/main_frame.h"
#include "framework/standard_commands.h"

namespace velmora::fw::testing {

namespace {

// Fields left out at the end of a row are null. Save has no label, as it stands in no menu here
// and is reached by Ctrl+S or by sending the command. A newline in a prompt parts the status text
// from the tool tip.
constexpr CommandRow kCommands[] = {
    {cmd::kFileNew, "&New", "Ctrl+N", "Create a new document\nNew"},
    {cmd::kFileOpen, "&Open...", "Ctrl+O"},
    {cmd::kFileClose, "&Close"},
    {cmd::kFileSave, nullptr, "Ctrl+S"},
    {cmd::kFileSaveAs, "Save &As..."},
    {cmd::kRecentFileFirst, "Recent File", nullptr, "Open this document"},
    {cmd::kAppExit, "E&xit"},
    {kCmdToggle, "Toggle", nullptr, "Toggle the thing\nToggle"},
    {kCmdPlain, "Plain"},
    {cmd::kViewToolBar, "&Toolbar"},
    {cmd::kViewStatusBar, "&Status Bar"},
    {cmd::kWindowNew, "&New Window"},
    {cmd::kWindowCascade, "&Cascade"},
    {cmd::kWindowTile, "&Tile"},
    {cmd::kWindowArrange, "&Arrange Icons"},
    {cmd::kAppAbout, "&About..."},
};

// A 0 stands between groups in place of a command.
constexpr int kNoDocFile[] = {
    cmd::kFileNew, cmd::kFileOpen, 0, cmd::kRecentFileFirst, 0, cmd::kAppExit,
};
constexpr int kViewItems[] = {cmd::kViewToolBar, cmd::kViewStatusBar};
constexpr int kHelpItems[] = {cmd::kAppAbout};
constexpr MenuPopup kNoDocumentMenu[] = {
    {"&File", kNoDocFile},
    {"&View", kViewItems},
    {"&Help", kHelpItems},
};

// Open is absent from this menu, yet tests still send kFileOpen while a document is open: a
// command does not need a menu item to work.
constexpr int kDocFile[] = {
    cmd::kFileNew, cmd::kFileClose, cmd::kFileSaveAs, 0, cmd::kRecentFileFirst, 0, cmd::kAppExit,
};
constexpr int kOptions[] = {kCmdToggle, kCmdPlain};
constexpr int kWindowItems[] = {
    cmd::kWindowNew,
    cmd::kWindowCascade,
    cmd::kWindowTile,
    cmd::kWindowArrange,
};
constexpr MenuPopup kDocumentMenu[] = {
    {"&File", kDocFile},       {"Options", kOptions}, {"&View", kViewItems},
    {"&Window", kWindowItems}, {"&Help", kHelpItems},
};

constexpr int kToolBar[] = {kCmdToggle, kCmdPlain, 0, cmd::kAppAbout};

// Read by DocTemplateStrings::parse. The leading newline leaves the window title empty; "Doc" is
// the base of titles such as Doc1, and ".doc" is proposed when saving.
constexpr char kTemplateText[] =
    "\nDoc\nDoc Document\nDoc Files (*.doc)\n.doc\nDocFileType\nDoc File Type";

FrameResources testResources() {
    FrameResources r;
    r.appTitle = QString::fromLatin1(kAppTitle);
    r.noDocumentMenu = kNoDocumentMenu;
    r.documentMenu = kDocumentMenu;
    r.commands = kCommands;
    r.toolBar = kToolBar;
    return r;
}

// A loop level of 1 is the ordinary event loop; 2 or more means that another loop runs inside it.
bool blocked() {
    return QApplication::activeModalWidget() || QApplication::activePopupWidget() ||
           QThread::currentThread()->loopLevel() > 1;
}

}  // namespace

Events& events() {
    // Created at the first call and shared by the whole process, so counts add up until a test
    // clears them.
    static Events all;
    return all;
}

TestView::TestView() {
    static constexpr CommandEntry<TestView> kCommands[] = {
        {kCmdToggle, &TestView::onToggle}, {kCmdPlain, &TestView::onPlain},
        {kCmdFit, &TestView::onFit},       {kCmdPostFirst, &TestView::onPostFirst},
        {kCmdPosted, &TestView::onPosted},
    };
    // Just the toggle has an update handler. Plain is left out on purpose of the tests that check
    // items without one.
    static constexpr UpdateEntry<TestView> kUpdates[] = {{kCmdToggle, &TestView::onUpdateToggle}};
    addCommands(this, kCommands);
    addUpdateHandlers(this, kUpdates);
}

void TestView::OnCreate() {
    ++events().creates;
    events().log.push_back("create");
}

void TestView::OnInitialUpdate() {
    ++events().initialUpdates;
    events().log.push_back("initial update");
    View::OnInitialUpdate();
    // Sizes the frame to the picture, 320 by 240 unless a test changed pictureSize beforehand.
    fitFrame(pictureSize);
}

void TestView::OnUpdate(View*, long hint) { events().hints.push_back(hint); }

void TestView::OnDraw() {
    // Counted before the early return, so paints that draw nothing are included.
    ++events().draws;
    if (drawNothing) return;
    QOpenGLFunctions* gl = QOpenGLContext::currentContext()->functions();
    gl->glClearColor(0.0f, 0.5f, 1.0f, 1.0f);
    gl->glClear(GL_COLOR_BUFFER_BIT);
    // Shows the cleared buffer; without the swap the colour would stay in the back buffer of a
    // double-buffered window.
    glSwapBuffers();
}

void TestView::OnSize(int, int) {
    ++events().sizes;
    // Posted as a command instead of calling fitFrame here, since fitting may change the size
    // again while this hook is still running.
    if (fitOnSize) postCommand(kCmdFit);
}

void TestView::OnDestroy() {
    ++events().destroys;
    // Compares with the view's own context, so this count falls behind destroys if another one is
    // current.
    if (QOpenGLContext::currentContext() == context()) ++events().destroysWithContext;
    events().log.push_back("destroy");
}

void TestView::OnKeyDown(int key) { events().keysDown.push_back(key); }

void TestView::OnKeyUp(int key) { events().keysUp.push_back(key); }

void TestView::OnMouseDrag(MouseDragPhase phase, QPoint pos, Qt::MouseButtons buttons) {
    const char* name = phase == MouseDragPhase::Press  ? "press"
                       : phase == MouseDragPhase::Move ? "move"
                                                       : "release";
    // A move to 12,7 with the left (1) and right (2) buttons down is logged as "move 12,7 3".
    events().drags.push_back(std::string(name) + ' ' + std::to_string(pos.x()) + ',' +
                             std::to_string(pos.y()) + ' ' + std::to_string(buttons.toInt()));
}

void TestView::onToggle() { toggled = !toggled; }

void TestView::onPlain() { events().log.push_back("plain"); }

void TestView::onFit() { fitFrame(pictureSize); }

void TestView::onPostFirst() {
    // The two entries enclose the post, so the log tells whether "posted" came inside this handler
    // or after it.
    events().log.push_back("first begins");
    postCommand(kCmdPosted);
    events().log.push_back("first ends");
}

void TestView::onPosted() { events().log.push_back("posted"); }

void TestView::onUpdateToggle(CommandState& state) { state.SetCheck(toggled ? 1 : 0); }

TestDoc::TestDoc() {
    static constexpr CommandEntry<TestDoc> kCommands[] = {{kCmdNotify, &TestDoc::onNotify}};
    addCommands(this, kCommands);
}

bool TestDoc::OnSaveDocument(const QString& path) {
    // Recorded before the base class writes the file, so a save that fails is listed as well.
    events().savedPaths.push_back(path);
    return Document::OnSaveDocument(path);
}

// A null sender leaves no view out, so a document with two windows adds two hints.
void TestDoc::onNotify() { UpdateAllViews(nullptr, kHint); }

TestApp::TestApp(QStringList arguments)
    : Application(QString::fromLatin1(kAppTitle)), arguments_(std::move(arguments)) {
    static constexpr CommandEntry<TestApp> kCommands[] = {{cmd::kAppAbout, &TestApp::onAbout}};
    addCommands(this, kCommands);
}

bool TestApp::InitInstance() {
    auto prompts = std::make_unique<ScriptedPrompts>();
    // The pointer is taken before ownership moves to the application. scripted() dereferences it,
    // so it must not be called before InitInstance.
    scripted_ = prompts.get();
    setPrompts(std::move(prompts));
    // Comes before the settings are loaded, because they are stored under this organisation's
    // name.
    SetRegistryKey(QString::fromLatin1(kOrganisation));
    LoadStdProfileSettings(4);
    // The document type has to be known before ProcessShellCommand, which may create or open a
    // document with it.
    AddDocTemplate(std::make_unique<DocTemplate>(
        DocTemplateStrings::parse(QString::fromLatin1(kTemplateText)), [] { return new TestDoc; },
        [] { return new TestView; }));
    setMainFrame(std::make_unique<MainFrame>(testResources()));
    mainFrame()->resize(1000, 800);
    // If the startup command fails, the main window is not shown.
    if (!ProcessShellCommand(arguments_)) return false;
    mainFrame()->show();
    return true;
}

bool TestApp::OnIdle(long count) {
    // The base class does its idle work first, but its result is dropped; idleResult alone decides
    // what is returned.
    Application::OnIdle(count);
    events().idleCounts.push_back(count);
    if (blocked()) ++events().idleCallsWhileBlocked;
    return idleResult(count);
}

void TestApp::onAbout() { events().log.push_back("about"); }

void runEventLoop(int ms) {
    QEventLoop loop;
    // The loop is the timer's receiver, so the call is dropped if the loop is gone before the time
    // is up.
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool runEventLoopUntil(const std::function<bool()>& done) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 5000) runEventLoop(10);
    // Asked once more, so a condition met in the last 10 ms slice still counts. One that holds
    // from the start returns without running the loop. As done() is called repeatedly, it should
    // have no side effects.
    return done();
}

}  // namespace velmora::fw::testing
