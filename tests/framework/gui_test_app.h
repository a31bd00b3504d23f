// A tiny program built from the framework for the GUI tests: one document
// type "Doc", a view that counts its hooks and paints a plain colour, two
// small menus, a tool bar and a few commands of each kind.
#pragma once

#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <string>
#include <vector>

#include "framework/application.h"
#include "framework/document.h"
#include "framework/scripted_prompts.h"
#include "framework/view.h"

namespace velmora::fw::testing {

inline constexpr char kAppTitle[] = "Velmora";
inline constexpr char kOrganisation[] = "Velmora Framework Tests";

// Commands of the test program.
inline constexpr int kCmdToggle = 40001;     // view; check mark while on
inline constexpr int kCmdPlain = 40002;      // view; no update handler
inline constexpr int kCmdFit = 40003;        // view; fits the frame to the picture size
inline constexpr int kCmdNotify = 40004;     // document; UpdateAllViews with kHint
inline constexpr int kCmdPostFirst = 40005;  // view; logs, posts kCmdPosted, logs
inline constexpr int kCmdPosted = 40006;     // view; logs
inline constexpr long kHint = 1024;

// What every view and the application have done, across all windows.
struct Events {
    int creates = 0;
    int initialUpdates = 0;
    int draws = 0;
    int sizes = 0;
    int destroys = 0;
    int destroysWithContext = 0;
    std::vector<long> hints;
    std::vector<std::string> log;  // hook and command order
    std::vector<int> keysDown;
    std::vector<int> keysUp;
    std::vector<std::string> drags;  // "press 10,10 1" and so on
    std::vector<long> idleCounts;
    int idleCallsWhileBlocked = 0;  // under a modal dialog, popup or nested loop
    std::vector<QString> savedPaths;
};
Events& events();

class TestView final : public View {
public:
    TestView();

    QSize pictureSize{320, 240};
    bool toggled = false;
    bool fitOnSize = false;    // every size change posts kCmdFit
    bool drawNothing = false;  // paints leave the window as it is

protected:
    void OnCreate() override;
    void OnInitialUpdate() override;
    void OnUpdate(View* sender, long hint) override;
    void OnDraw() override;
    void OnSize(int width, int height) override;
    void OnDestroy() override;
    void OnKeyDown(int key) override;
    void OnKeyUp(int key) override;
    void OnMouseDrag(MouseDragPhase phase, QPoint pos, Qt::MouseButtons buttons) override;

private:
    void onToggle();
    void onPlain();
    void onFit();
    void onPostFirst();
    void onPosted();
    void onUpdateToggle(CommandState& state);
};

class TestDoc final : public Document {
public:
    TestDoc();
    bool OnSaveDocument(const QString& path) override;

private:
    void onNotify();
};

class TestApp final : public Application {
public:
    explicit TestApp(QStringList arguments = {});

    bool InitInstance() override;
    bool OnIdle(long count) override;

    ScriptedPrompts& scripted() const { return *scripted_; }
    // What OnIdle returns for a call with this count.
    std::function<bool(long count)> idleResult = [](long) { return false; };

private:
    void onAbout();

    QStringList arguments_;
    ScriptedPrompts* scripted_ = nullptr;
};

// Runs a level-1 event loop (the idle hook is live there) for ms.
void runEventLoop(int ms);
// Runs the event loop until done() holds or 5 s have passed; done().
bool runEventLoopUntil(const std::function<bool()>& done);

}  // namespace velmora::fw::testing
