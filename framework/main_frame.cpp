/*
 * The main window holds the child windows in a QMdiArea and sends commands from menus, tool bar
 * and keys through sendCommand to router_, which gets its targets from route(). What counts as
 * active is derived on demand from the area's windows, leaving out those that are closing.
 * childFramesChanged brings the menu set and the title in line with the windows. Command states
 * are refreshed when a menu is about to open and, for the tool bar, in idleUpdate.
 */
#include "framework/main_frame.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMetaObject>
#include <QPointer>
#include <QScreen>

#include "framework/application.h"
#include "framework/arrange_icons.h"
#include "framework/child_frame.h"
#include "framework/child_window_keys.h"
#include "framework/doc_template.h"
#include "framework/document.h"
#include "framework/frame_status_bar.h"
#include "framework/frame_tool_bar.h"
#include "framework/lock_indicators.h"
#include "framework/lock_key_watch.h"
#include "framework/menu_updates.h"
#include "framework/paint_pacer.h"
#include "framework/standard_commands.h"
#include "framework/view.h"

namespace velmora::fw {

MainFrame::MainFrame(const FrameResources& resources)
    : appTitle_(resources.appTitle),
      router_([this] { return route(); }),
      commands_(resources.commands, resources.toolBarButtonSize, this,
                [this](int id) { sendCommand(id); }),
      mdiArea_(new QMdiArea(this)),
      lockKeyWatch_(new LockKeyWatch(this)) {
    setWindowTitle(appTitle_);
    if (!resources.icon.isNull()) setWindowIcon(resources.icon);
    setCentralWidget(mdiArea_);
    // Child windows reach past the area's edges; scroll bars bring them in.
    mdiArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdiArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    connect(mdiArea_, &QMdiArea::subWindowActivated, this, [this] { childFramesChanged(); });

    // Both sets are built and connected once; showMenus later only exchanges which of them hangs
    // in the menu bar.
    noDocumentMenus_ = std::make_unique<MenuSet>(resources.noDocumentMenu, commands_, this);
    documentMenus_ = std::make_unique<MenuSet>(resources.documentMenu, commands_, this);
    connectMenus(*noDocumentMenus_);
    connectMenus(*documentMenus_);

    toolBar_ = new FrameToolBar(resources.toolBar, commands_, this);
    addToolBar(Qt::TopToolBarArea, toolBar_);
    statusBar_ = new FrameStatusBar(resources.statusTexts, this);
    setStatusBar(statusBar_);
    commands_.installKeys(*this);
    installChildWindowKeys(*this, *mdiArea_);

    static constexpr CommandEntry<MainFrame> kCommands[] = {
        {cmd::kWindowNew, &MainFrame::OnWindowNew},
        {cmd::kWindowCascade, &MainFrame::OnWindowCascade},
        {cmd::kWindowTile, &MainFrame::OnWindowTile},
        {cmd::kWindowArrange, &MainFrame::OnWindowArrange},
        {cmd::kViewToolBar, &MainFrame::OnViewToolBar},
        {cmd::kViewStatusBar, &MainFrame::OnViewStatusBar},
    };
    // The four window commands share one handler, so they are enabled and disabled together.
    static constexpr UpdateEntry<MainFrame> kUpdates[] = {
        {cmd::kWindowNew, &MainFrame::OnUpdateWindowCommand},
        {cmd::kWindowCascade, &MainFrame::OnUpdateWindowCommand},
        {cmd::kWindowTile, &MainFrame::OnUpdateWindowCommand},
        {cmd::kWindowArrange, &MainFrame::OnUpdateWindowCommand},
        {cmd::kViewToolBar, &MainFrame::OnUpdateViewToolBar},
        {cmd::kViewStatusBar, &MainFrame::OnUpdateViewStatusBar},
    };
    addCommands(this, kCommands);
    addUpdateHandlers(this, kUpdates);

    // showMenus returns at once when the wanted set is already marked as shown, so
    // documentMenuShown_ must not start out equal to false, or the menu bar would stay empty.
    showMenus(false);
    // Three quarters of the free screen area: 1920x1080 gives 1440x810.
    if (const QScreen* s = screen()) resize(s->availableSize() * 3 / 4);
}

MainFrame::~MainFrame() {
    // The child windows go first, while the frame is whole: their views
    // still get OnDestroy, and their documents close.
    destroying_ = true;
    // The list is taken before anything is deleted, and QPointer turns null if deleting one frame
    // takes another with it; deleting null does nothing. With destroying_ set, activation signals
    // on the way no longer touch menus or title.
    std::vector<QPointer<ChildFrame>> frames;
    for (QMdiSubWindow* window : mdiArea_->subWindowList())
        if (auto* frame = dynamic_cast<ChildFrame*>(window)) frames.emplace_back(frame);
    for (const QPointer<ChildFrame>& frame : frames) delete frame.data();
}

// A closing window counts as gone although the area still lists it, so closing the last one brings
// back the menus for no document.
std::vector<ChildFrame*> MainFrame::childFrames() const {
    std::vector<ChildFrame*> frames;
    for (QMdiSubWindow* window : mdiArea_->subWindowList(QMdiArea::CreationOrder))
        if (auto* frame = dynamic_cast<ChildFrame*>(window); frame && !frame->isClosing())
            frames.push_back(frame);
    return frames;
}

ChildFrame* MainFrame::activeChildFrame() const {
    auto* current = dynamic_cast<ChildFrame*>(mdiArea_->currentSubWindow());
    if (current && !current->isClosing()) return current;
    // The stacking order has the topmost window last, hence the walk from the end: with A, B, C
    // stacked upwards and C closing, the result is B.
    const QList<QMdiSubWindow*> stack = mdiArea_->subWindowList(QMdiArea::StackingOrder);
    for (auto it = stack.rbegin(); it != stack.rend(); ++it)
        if (auto* frame = dynamic_cast<ChildFrame*>(*it); frame && !frame->isClosing())
            return frame;
    return nullptr;
}

View* MainFrame::activeView() const {
    ChildFrame* frame = activeChildFrame();
    return frame ? frame->view() : nullptr;
}

Document* MainFrame::activeDocument() const {
    View* view = activeView();
    return view ? view->GetDocument() : nullptr;
}

void MainFrame::activateChildFrame(ChildFrame* frame) {
    if (!frame) return;
    if (frame->isMinimized()) frame->showNormal();
    mdiArea_->setActiveSubWindow(frame);
    // Called directly as well, because activating the window that is already active need not emit
    // subWindowActivated.
    childFramesChanged();
}

bool MainFrame::sendCommand(int id) { return router_.execute(id); }

// Runs the command from the event loop, after the current handler has returned, so its result is
// lost. With this as the context object, a call still queued when the frame is destroyed is
// dropped.
void MainFrame::postCommand(int id) {
    QMetaObject::invokeMethod(
        this, [this, id] { sendCommand(id); }, Qt::QueuedConnection);
}

CommandState MainFrame::commandState(int id) const { return router_.query(id); }

void MainFrame::childFramesChanged() {
    if (destroying_) return;
    showMenus(!childFrames().empty());
    updateTitle();
}

// A maximized child contributes its own caption in brackets, as in "App - [Doc]"; otherwise the
// active document's title follows, as in "App - Doc", or the program's title stands alone.
void MainFrame::updateTitle() {
    if (destroying_) return;
    const ChildFrame* child = activeChildFrame();
    const Document* doc = activeDocument();
    if (child && child->isMaximized())
        setWindowTitle(appTitle_ + QStringLiteral(" - [") + child->windowTitle() + u']');
    else
        setWindowTitle(doc ? appTitle_ + QStringLiteral(" - ") + doc->GetTitle() : appTitle_);
}

void MainFrame::idleUpdate() {
    // takeChange clears its mark, so a second caller elsewhere would take the change away from the
    // key panes.
    updateToolBarStates();
    // The key panes ask the X server only when a lock may have changed.
    if (lockKeyWatch_->takeChange()) statusBar_->showLockStates(readLockStates());
}

void MainFrame::paceRepaintsWhile(std::function<bool()> busy, std::chrono::milliseconds interval) {
    // There is one pacer at a time: a further call replaces the earlier condition and interval.
    delete paintPacer_;
    paintPacer_ = new PaintPacer(*this, std::move(busy), interval);
}

void MainFrame::releaseRepaints() {
    if (paintPacer_) paintPacer_->release();
}

void MainFrame::updateToolBarStates() {
    // A hidden bar costs no state queries; its buttons are brought up to date by the next
    // idleUpdate after it is shown.
    if (!toolBar_->isHidden()) updateCommandStates(toolBar_->actions());
}

void MainFrame::updateCommandStates(const QList<QAction*>& actions) const {
    applyCommandStates(actions, [this](int id) { return commandState(id); });
}

void MainFrame::closeEvent(QCloseEvent* event) {
    Application* app = Application::instance();
    // The question comes before any closing here: on refusal the event is ignored and
    // CloseAllDocuments is not reached.
    if (app && !app->SaveAllModified()) {
        event->ignore();
        return;
    }
    if (app) app->CloseAllDocuments();
    QMainWindow::closeEvent(event);
}

std::vector<CommandTarget*> MainFrame::route() const {
    View* view = activeView();
    Document* doc = view ? view->GetDocument() : nullptr;
    // Runs from the most specific target to the most general. The view and the document are null
    // while no child window is active, so router_ must accept null entries. The cast is needed
    // because commandState is const while targets are not.
    return {view, doc, Application::instance(), const_cast<MainFrame*>(this)};
}

void MainFrame::showMenus(bool documentMenu) {
    if (documentMenu == documentMenuShown_) return;
    documentMenuShown_ = documentMenu;
    // This takes the menus out of the bar without destroying them; their MenuSet keeps them for
    // the next exchange.
    menuBar()->clear();
    for (QMenu* menu : (documentMenu ? documentMenus_ : noDocumentMenus_)->menus())
        menuBar()->addMenu(menu);
}

void MainFrame::connectMenus(const MenuSet& menus) {
    for (QMenu* menu : menus.menus())
        connect(menu, &QMenu::aboutToShow, this, [this, menu] { aboutToShowMenu(menu); });
}

// The recent files and the window list are brought up to date first because they can change which
// actions the menu holds; the states are applied last, to the actions then present.
void MainFrame::aboutToShowMenu(QMenu* menu) {
    if (Application* app = Application::instance())
        updateRecentFileEntries(*menu, app->recentFiles(), commands_.prompts(),
                                [this](int id) { sendCommand(id); });
    QList<QMdiSubWindow*> windows;
    // Creation order does not change when another window is activated, unlike stacking order.
    for (ChildFrame* frame : childFrames()) windows.append(frame);
    updateWindowList(*menu, windows, activeChildFrame(), [this](QMdiSubWindow* w) {
        activateChildFrame(dynamic_cast<ChildFrame*>(w));
    });
    updateCommandStates(menu->actions());
}

void MainFrame::OnWindowNew() {
    Document* doc = activeDocument();
    DocTemplate* docTemplate = doc ? doc->GetDocTemplate() : nullptr;
    // Without an active document or its template there is nothing to open a second window on.
    if (!docTemplate) return;
    if (ChildFrame* frame = docTemplate->CreateNewFrame(doc))
        docTemplate->InitialUpdateFrame(frame);
}

void MainFrame::OnWindowCascade() { mdiArea_->cascadeSubWindows(); }

void MainFrame::OnWindowTile() { mdiArea_->tileSubWindows(); }

void MainFrame::OnWindowArrange() { arrangeMinimizedWindows(*mdiArea_); }

// isHidden reflects the bar's own setting; isVisible would also be false while the main window
// itself is not shown. The check mark uses the same test.
void MainFrame::OnViewToolBar() { toolBar_->setVisible(toolBar_->isHidden()); }

void MainFrame::OnViewStatusBar() { statusBar_->setVisible(statusBar_->isHidden()); }

void MainFrame::OnUpdateWindowCommand(CommandState& state) {
    state.Enable(activeChildFrame() != nullptr);
}

void MainFrame::OnUpdateViewToolBar(CommandState& state) { state.SetCheck(!toolBar_->isHidden()); }

void MainFrame::OnUpdateViewStatusBar(CommandState& state) {
    state.SetCheck(!statusBar_->isHidden());
}

}  // namespace velmora::fw
