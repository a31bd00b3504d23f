// The main window: an MDI area for the child windows, the menu bar (one
// menu table while no child window exists, the other while one does), the
// tool bar, the status bar and the accelerators. Commands chosen anywhere
// arrive here and are routed to the active view, its document, the
// application and this frame, in that order.
#pragma once

#include <QMainWindow>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "framework/command_registry.h"
#include "framework/command_router.h"
#include "framework/command_target.h"
#include "framework/frame_resources.h"
#include "framework/menu_set.h"

class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;

namespace velmora::fw {

class ChildFrame;
class Document;
class FrameStatusBar;
class FrameToolBar;
class LockKeyWatch;
class PaintPacer;
class View;

class MainFrame : public QMainWindow, public CommandTarget {
public:
    explicit MainFrame(const FrameResources& resources);
    ~MainFrame() override;

    const QString& appTitle() const { return appTitle_; }
    QMdiArea* mdiArea() const { return mdiArea_; }
    FrameToolBar* toolBar() const { return toolBar_; }
    FrameStatusBar* frameStatusBar() const { return statusBar_; }
    // Every command's one action, text, keys, prompt and picture.
    const CommandRegistry& commands() const { return commands_; }

    // The open child windows, in the order they were made.
    std::vector<ChildFrame*> childFrames() const;
    // The child window commands go to: the active one, or, while the main
    // window itself is not active, the one that was active last.
    ChildFrame* activeChildFrame() const;
    View* activeView() const;
    Document* activeDocument() const;
    void activateChildFrame(ChildFrame* frame);

    // Runs the command at once (unless its update handler disables it);
    // true when a handler ran.
    bool sendCommand(int id);
    // Queues the command; it runs from the event loop after the current
    // handler has returned.
    void postCommand(int id);
    // The state the command's menu item or button shows now.
    CommandState commandState(int id) const;

    // Whether the menu table for child windows is in the menu bar.
    bool showsDocumentMenu() const { return documentMenuShown_; }

    // Keeps menu bar and title in step with the child windows; called when
    // one opens, closes or becomes active.
    void childFramesChanged();
    // "<application title> - <document title>" while a document is active;
    // "<application title> - [<caption>]" while its window is maximized.
    void updateTitle();
    // The idle work of the frame: tool-bar states and the key panes.
    void idleUpdate();
    // Gives each tool-bar button the state of its update handler.
    void updateToolBarStates();
    // Gives each of these actions the state of its update handler: the one
    // path for menu items and buttons alike.
    void updateCommandStates(const QList<QAction*>& actions) const;

    // While busy() holds, the window is repainted at most once per interval
    // (see PaintPacer); releaseRepaints() paints what waited as soon as it
    // no longer holds.
    void paceRepaintsWhile(std::function<bool()> busy, std::chrono::milliseconds interval);
    void releaseRepaints();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    std::vector<CommandTarget*> route() const;
    void showMenus(bool documentMenu);
    void connectMenus(const MenuSet& menus);
    void aboutToShowMenu(QMenu* menu);

    void OnWindowNew();
    void OnWindowCascade();
    void OnWindowTile();
    void OnWindowArrange();
    void OnViewToolBar();
    void OnViewStatusBar();
    // The window commands need a child window.
    void OnUpdateWindowCommand(CommandState& state);
    void OnUpdateViewToolBar(CommandState& state);
    void OnUpdateViewStatusBar(CommandState& state);

    QString appTitle_;
    CommandRouter router_;
    CommandRegistry commands_;
    QMdiArea* mdiArea_;
    LockKeyWatch* lockKeyWatch_;
    PaintPacer* paintPacer_ = nullptr;
    FrameToolBar* toolBar_ = nullptr;
    FrameStatusBar* statusBar_ = nullptr;
    std::unique_ptr<MenuSet> noDocumentMenus_;
    std::unique_ptr<MenuSet> documentMenus_;
    bool documentMenuShown_ = true;  // so that the first showMenus(false) takes effect
    bool destroying_ = false;
};

}  // namespace velmora::fw
