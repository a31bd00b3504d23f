// Each test starts the viewer afresh: empty settings, the real application
// object with scripted message boxes and file dialogs, its main frame on the
// screen and the first window's view created and initially updated.
#pragma once

#include <gtest/gtest.h>

#include <QDialog>
#include <QImage>
#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/main_frame.h"
#include "app/velmora_app.h"
#include "app/velmora_doc.h"
#include "app/velmora_view.h"
#include "framework/child_frame.h"
#include "framework/scripted_prompts.h"
#include "tests/framework/qstring_printer.h"

class QAction;
class QMenu;
class QWidget;

namespace velmora::testing {

// Runs the event loop (with its idle time) for ms.
void runFor(int ms);
// Runs the event loop until done() holds or timeoutMs has passed; done().
bool runUntil(const std::function<bool()>& done, int timeoutMs = 10000);
// Runs action inside a nested event loop: the event loops it runs handle
// paints and window events, but the idle time takes no calculation step.
void withoutIdleTime(const std::function<void()>& action);

// Calls then from the running event loop once that loop has fallen idle
// (about to wait for events) count times; a timer of owner wakes it again
// each time. The idle time would have had its chance at every one of them.
void afterIdleWaits(QObject* owner, int count, std::function<void()> then);

// Gives the view a calculation whose every step takes hours: every sample
// stays inside for good (the Julia set of z² with c = 0 is the unit ball, and
// the zoomed grid lies within it).
void setEndlessCalculation(CVelmoraView& view);

// What the screen shows of the widget.
QImage onScreen(const QWidget& widget);
// The same once the window system has shown every change asked for: two
// grabs in a row, with the events between them handled, agree. A null
// image when the picture did not settle within 10 s.
QImage settledScreen(const QWidget& widget);

// Every caption a window takes while the log lives.
class CaptionLog {
public:
    explicit CaptionLog(QWidget* window);
    ~CaptionLog();
    CaptionLog(const CaptionLog&) = delete;
    CaptionLog& operator=(const CaptionLog&) = delete;

    QStringList titles;

private:
    QMetaObject::Connection connection_;
};

// Counts the frames a view presents.
class PaintCount {
public:
    explicit PaintCount(CVelmoraView* view);
    ~PaintCount();
    PaintCount(const PaintCount&) = delete;
    PaintCount& operator=(const PaintCount&) = delete;

    int frames = 0;

private:
    QMetaObject::Connection connection_;
};

// The 45 lines of a parameter file of a default view, CR LF after each.
std::string defaultParameterFile();
// The same with the lines given (numbered from 1) replaced.
std::string parameterFileWith(std::vector<std::pair<int, std::string>> replacements);
std::string fileBytes(const QString& path);
void writeFile(const QString& path, const std::string& bytes);

class AppTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Ends the application object and starts a new one on the same settings,
    // with the command line given.
    void restartApplication(const QStringList& arguments = {});
    void stopApplication();

    CVelmoraView* view() const;
    CVelmoraDoc* document() const;
    std::vector<fw::ChildFrame*> frames() const { return frame->childFrames(); }
    fw::ChildFrame* activeChild() const { return frame->activeChildFrame(); }
    QStringList captions() const;
    QStringList menuTitles() const;

    // The main frame's sendCommand: true when a handler ran.
    bool command(int id) { return frame->sendCommand(id); }
    fw::CommandState state(int id) const { return frame->commandState(id); }
    // Sends command 1024 until the active view has ended its calculation.
    void finishCalculation();
    // A finished point cloud of the default parameters in the active view.
    void showFinishedCloud();
    // Waits until the active view has no height map generated on the worker
    // threads, then asks it for a paint and waits for that.
    void waitForPaint();
    // Waits until the active view generates no height map.
    void waitForSurface();

    // The item of a command in the popups of the menu bar.
    QAction* menuItem(int id) const;
    // Opens every popup of the menu bar (so each item takes the state of its
    // update handler) and gives the commands whose items show a check mark.
    std::set<int> checkedItems() const;
    QAction* toolButton(int id) const;
    // Clicks the title of a popup of the menu bar, as a user opens a menu;
    // the popup once it shows, else null.
    QMenu* clickMenuTitle(const QString& title) const;

    // Runs action on the first modal dialog of type Dialog to show, from the
    // event loop of that dialog; arm it before the command that opens the
    // dialog. A dialog still open 10 s after the action is rejected and the
    // test fails.
    template <typename Dialog>
    void whenModal(std::function<void(Dialog&)> action) {
        whenModalWidget([action](QWidget& widget) -> bool {
            auto* dialog = dynamic_cast<Dialog*>(&widget);
            if (!dialog) return false;
            action(*dialog);
            return true;
        });
    }

    QString tempPath(const QString& name) const { return dir.filePath(name); }

    std::unique_ptr<CVelmoraApp> app;
    CMainFrame* frame = nullptr;
    fw::ScriptedPrompts* prompts = nullptr;
    QTemporaryDir dir;

private:
    void startApplication(const QStringList& arguments = {});
    void whenModalWidget(std::function<bool(QWidget&)> action);
};

// Types text into a field as a user does: select all, then the keys.
void typeInto(QWidget* field, const QString& text);
// Clicks a dialog button with the mouse.
void click(QWidget* button);

}  // namespace velmora::testing
