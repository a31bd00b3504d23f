// A long random run of the viewer: one application, thousands of commands
// from the menus and the tool bar, keys, dialogs answered with good and bad
// values, windows opened, arranged and closed while they calculate, and idle
// time in between so that calculations run, end and get interrupted. After
// every command the program's invariants are checked; a violation names the
// seed and the step, and the seed repeats the run (VELMORA_SOAK_SEED).
#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QMdiArea>
#include <QMenuBar>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/velmora_app.h"
#include "app/velmora_view.h"
#include "common/c_locale_text.h"
#include "crash_report.h"
#include "dialog_answerer.h"
#include "fractal/view_state.h"
#include "framework/child_frame.h"
#include "framework/doc_template.h"
#include "framework/document.h"
#include "framework/main_frame.h"
#include "framework/scripted_prompts.h"
#include "framework/standard_commands.h"
#include "hang_watchdog.h"
#include "soak_options.h"
#include "soak_random.h"
#include "ui/command_ids.h"
#include "ui/view_commands.h"

namespace velmora::soak {
namespace {

using Violation = std::optional<std::string>;

// Waits for what should happen soon; a bound only against hanging, far above
// what any step needs.
constexpr qint64 kPatienceMs = 10'000;
// A command that has not returned after this long hangs.
constexpr std::chrono::seconds kHangPatience{120};
// Open windows the run keeps to; above it, windows are closed first.
constexpr int kMaxWindows = 4;
// Resident-set growth allowed between the end of the warm-up and the end of
// the run. The pictures, meshes and point lists of up to five windows come
// and go (the resident set moves by some 60 MiB with them); what a command
// left behind every time would add up beyond it over thousands of commands.
#ifdef VELMORA_SOAK_SANITIZED
// The sanitizer's quarantine keeps up to 256 MiB of freed memory.
constexpr long kAllowedGrowthKiB = 400 * 1024;
#else
// 128 * 1024 KiB is 128 MiB, about twice the 60 MiB the resident set moves by on its own. The unit
// must stay KiB, since the limit is compared with differences of residentKiB().
constexpr long kAllowedGrowthKiB = 128 * 1024;
#endif

// Runs the event loop at level 1, where the idle hook works, for ms.
void runEventLoop(int ms) {
    // The loop is local and quits by its own timer, so the call blocks for at least ms while
    // events, timers and idle work run. It has to be called from outside any other running loop,
    // otherwise this one is nested and no longer at level 1. Callers must expect windows and views
    // to change or vanish during the call.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The resident set once the allocator has given its free pages back, so that
// what is measured is what the program holds rather than the highest water
// mark of the heap.
long residentKiB() {
    // The trim has to come before the read; without it, pages freed by closed windows could still
    // count as resident and look like growth.
    malloc_trim(0);
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    statm >> size >> resident;
    // The second number in statm counts pages, so it is scaled by the page size in KiB: with pages
    // of 4096 bytes the factor is 4, and 25000 pages give 100000 KiB. If the file cannot be read,
    // resident is 0 and so is the result.
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// The result is UTF-8, so titles and paths with other characters survive into the notes and
// messages.
std::string text(const QString& string) { return string.toStdString(); }

std::string sizeText(QSize size) {
    return std::to_string(size.width()) + "x" + std::to_string(size.height());
}

// Six significant digits in the C locale's form, so 0.123456789 becomes 0.123457. This is what
// gets typed into the dialogs, and the note prints the same text, so a report shows exactly what
// was entered.
QString number(double value) { return QString::number(value, 'g', 6); }

// The name does more than label a line: counts_, milliseconds_ and the sets of run and known
// commands are keyed by it. Two ids with the same name would be counted as one, and a command that
// falls through to "?" would hide whether others there were ever run. A new command for the table
// therefore needs its own case here.
const char* commandName(int id) {
    switch (id) {
        case cmd::kDrawSurfacePlot:
            return "Draw 3D Surface Plot";
        case cmd::kDrawQuaternion:
            return "Draw3D Quaternion";
        case cmd::kJulia:
            return "Julia";
        case cmd::kParametersDialog:
            return "Parameters Dialog";
        case cmd::kColorsDialog:
            return "Colors Dialog";
        case cmd::kPointSize4:
            return "Point Size = 4";
        case cmd::kPointSize3:
            return "Point Size = 3";
        case cmd::kPointSize2:
            return "Point Size = 2";
        case cmd::kPointSize1:
            return "Point Size = 1";
        case cmd::kSurfaceWithQuaternion:
            return "Surface With Quaternion";
        case cmd::kHighlightsOnTop:
            return "Highlights on Top";
        case cmd::kAbort:
            return "Abort";
        case cmd::kPlusMagnification:
            return "Plus Magnification";
        case cmd::kMinusMagnification:
            return "Minus Magnification";
        case cmd::kPlusClipping:
            return "Plus Clipping";
        case cmd::kMinusClipping:
            return "Minus Clipping";
        case cmd::kFormulaSphere:
            return "Formula 0";
        case cmd::kFormulaSquare:
            return "Formula 1";
        case cmd::kFormulaCube:
            return "Formula 2";
        case cmd::kFormulaFourth:
            return "Formula 3";
        case cmd::kSurfaceParameters:
            return "Surface Parameters";
        case cmd::kSurfaceFlat:
            return "Surface 0";
        case cmd::kSurfaceType1:
            return "Surface 1";
        case cmd::kSurfaceType2:
            return "Surface 2";
        case cmd::kSurfaceType3:
            return "Surface 3";
        case cmd::kSurfaceType4:
            return "Surface 4";
        case cmd::kSize320x240:
            return "320 by 240";
        case cmd::kSize400x300:
            return "400 by 300";
        case cmd::kSize256x256:
            return "256 by 256";
        case cmd::kSize640x480:
            return "640 by 480";
        case cmd::kSize800x600:
            return "800 by 600";
        case cmd::kSize1024x768:
            return "1024 by 768";
        case cmd::kSetWindowPosition:
            return "Set Window Position";
        case cmd::kParameterStatus:
            return "Parameter Status";
        case cmd::kLoadParameterFile:
            return "Load Parameter File";
        case cmd::kSaveParameterFile:
            return "Save Parameter File";
        case cmd::kExportBoundaryMesh:
            return "Export Boundary Mesh";
        case fw::cmd::FileNew:
            return "New";
        case fw::cmd::FileOpen:
            return "Open";
        case fw::cmd::FileClose:
            return "Close";
        case fw::cmd::FileSaveAs:
            return "Save Bitmap As";
        case fw::cmd::RecentFileFirst:
            return "Recent File 1";
        case fw::cmd::WindowNew:
            return "New Window";
        case fw::cmd::WindowCascade:
            return "Cascade";
        case fw::cmd::WindowTile:
            return "Tile";
        case fw::cmd::WindowArrange:
            return "Arrange Icons";
        case fw::cmd::AppAbout:
            return "About";
        case fw::cmd::ViewToolBar:
            return "Toolbar";
        case fw::cmd::ViewStatusBar:
            return "Status Bar";
        default:
            return "?";
    }
}

// Drives one application from start to finish. start() must succeed before the first step(); each
// step picks an action by weight, runs it, lets idle time pass and checks the invariants; finish()
// closes the program. A method that returns Violation gives nothing when all is well and a text
// otherwise, and the first text ends the run. All random choices come from random_, so the order
// of the draws is part of what a seed means: an added or removed draw changes every run after it.
class SoakRun {
public:
    explicit SoakRun(const SoakOptions& options) : options_(options), random_(options.seed) {}

    // Creates the application and returns once its first view is ready, so that step() can rely on
    // a visible, active main window. The invariants are checked here already, before any command
    // has run.
    Violation start();
    // One random command, idle time, the invariants.
    Violation step(int index);
    // The invariants, after the posted commands have run.
    Violation checkInvariants();
    // May be called after a violation as well as after a full run, and does nothing when there is
    // no application.
    void finish();

    // The seed, the step and the last commands: what repeats a failure.
    std::string where() const {
        std::string lines = "seed " + std::to_string(options_.seed) + ", step " +
                            std::to_string(currentStep_) + "; the last commands:\n";
        for (const std::string& line : recent_) lines += "  " + line + "\n";
        return lines;
    }
    // Every command noted also tells the watchdog.
    void setWatchdog(HangWatchdog* watchdog) { watchdog_ = watchdog; }
    // Needs a run whose steps all passed. A step counts its action before running it but records
    // the time only at its end, and the text looks up a time for each counted name.
    std::string summary() const;
    // The names of the commands run, and of all it could choose from.
    void addCommandNames(std::set<std::string>& run, std::set<std::string>& known) const;

private:
    // One entry of the table the steps choose from. Both functions capture the run by pointer, so
    // the table must not outlive it.
    struct Action {
        int id;  // the command number; 0 for keys and window actions
        // Not owned: it has to point to text that lives as long as the table, as the literals from
        // commandName() do.
        const char* name;
        // Asked again at every choice, so it follows the current state of the program. 0 means the
        // action cannot be chosen now, and that is how run's preconditions are kept, such as an
        // open window or a saved file.
        std::function<int()> weight;
        // Called only after a weight above 0, so several of these use the active view or a random
        // window without testing for null.
        std::function<Violation()> run;
    };

    std::vector<Action> actions();
    // Returns a reference into all, so the vector must stay unchanged while the action runs;
    // step() uses it until its end.
    const Action& chooseAction(const std::vector<Action>& all);
    // How often windows are opened and closed: the run keeps to kMaxWindows.
    int openingWeight(bool newDocument) const;
    int closingWeight() const;
    void note(const std::string& what);

    // The state of the program.
    fw::MainFrame& frame() const { return *app_->mainFrame(); }
    int windowCount() const { return static_cast<int>(frame().childFrames().size()); }
    // Null when there is no active view or when it is of another class. Callers that go on after
    // running events hold the result in a QPointer, which becomes null when the view is deleted.
    CVelmoraView* activeView() const { return dynamic_cast<CVelmoraView*>(frame().activeView()); }
    std::vector<CVelmoraView*> allViews() const;
    fw::ChildFrame* randomWindow();

    // The commands.
    Violation command(int id);
    Violation fieldCommand(int id);
    Violation dialogCommand(int id);
    Violation arrowKeys();
    Violation newDocument(int id);
    Violation closeDocument();
    Violation closeOneWindow();
    // With no calculation left, the flag the idle time returns must be clear.
    Violation checkFlagAfterClose(bool closedCalculating);
    Violation activateWindow();
    Violation changeWindowState();
    Violation arrangeWindows(int id);
    Violation saveParameterFile();
    Violation loadParameterFile();
    Violation saveBitmap();
    // With a tiny lattice: the mesh of the active view's parameters.
    Violation exportBoundaryMesh();
    Violation openFile(bool recent);
    // Sends the command with the file dialog it opens answered by path
    // (nothing: Cancel); a violation when no file name was asked for.
    Violation withSaveAnswer(int id, const QString& path);
    Violation withOpenAnswer(int id, const std::optional<QString>& path);

    // Dialog answers: good values, or one bad value among them.
    DialogAnswer coordinatesAnswer();
    DialogAnswer lightColorAnswer();
    DialogAnswer surfaceAnswer();

    // Lets the idle time run about steps calculation steps of the active
    // window (fewer when it ends sooner).
    Violation letIdleRun(int steps);
    Violation waitForFrameFit();
    bool isUnfitted(const fw::ChildFrame* window) const;
    // The active window is about to be fitted to its picture.
    void expectFit();

    SoakOptions options_;
    SoakRandom random_;
    HangWatchdog* watchdog_ = nullptr;
    // Null before start() and after finish(). frame() dereferences it unchecked, so nearly
    // everything else here is valid only in between.
    std::unique_ptr<CVelmoraApp> app_;
    // Borrowed: the application owns the prompts, so this pointer is good only as long as app_ is.
    fw::ScriptedPrompts* prompts_ = nullptr;
    std::unique_ptr<DialogAnswerer> answerer_;
    // The saved files go here. The folder and its contents are removed when the run object is
    // destroyed, so no seed finds the files of another.
    QTemporaryDir files_;
    // Holds only paths whose file was found on disk after saving, so loading one of them is
    // expected to work without a message.
    std::vector<QString> parameterFiles_;
    // Paths given as the answer when saving a bitmap. Their existence is not checked on saving,
    // and openFile() permits messages while it opens one.
    std::vector<QString> bitmapFiles_;
    // Shared by parameter files, bitmaps and boundary meshes and raised before each use, so no
    // path is used twice in a run and a file found afterwards was written by that very command.
    int fileNumber_ = 0;

    // Built at the first step and kept for the whole run; only the weights are worked out anew. It
    // stays empty if no step ran, and then no command counts as known.
    std::vector<Action> table_;
    // Windows whose size need not match their picture: those Tile or Cascade
    // sized while another was active (each posted fit fits the active one
    // only), and those that were minimized or maximized, where the fit is
    // left out. A window leaves the list once it is fitted again.
    std::vector<QPointer<fw::ChildFrame>> unfitted_;
    std::deque<std::string> recent_;
    int currentStep_ = 0;
    // Messages the current command may show (file problems when opening).
    bool messagesAllowed_ = false;
    // Refusals reported by the dialog answerer over the whole run. step() takes the difference
    // across one action as the number of messages that action should have shown.
    std::size_t refusalMessages_ = 0;
    // Raised before the action runs, so an action that fails is counted too, while milliseconds_
    // gets an entry only for a step that reached its end.
    std::map<std::string, int> counts_;
    std::map<std::string, qint64> milliseconds_;
    // Counts only calculations whose end letIdleRun() saw in the active window; one that ends in
    // another window is not included.
    int calculationsEnded_ = 0;
    int closedWhileCalculating_ = 0;
};

// Goes from the document templates through the documents to their views and does not look at the
// windows. That keeps it independent of the frame's list of children, so checkInvariants() can
// compare the two counts.
std::vector<CVelmoraView*> SoakRun::allViews() const {
    std::vector<CVelmoraView*> views;
    for (const auto& docTemplate : app_->docTemplates())
        for (fw::Document* doc : docTemplate->documents())
            for (fw::View* view : doc->views())
                if (auto* ours = dynamic_cast<CVelmoraView*>(view)) views.push_back(ours);
    return views;
}

fw::ChildFrame* SoakRun::randomWindow() {
    const std::vector<fw::ChildFrame*> windows = frame().childFrames();
    if (windows.empty()) return nullptr;
    return windows[random_.below(windows.size())];
}

// To be called before the command is sent: the crash report and the watchdog then already name the
// command that crashes or hangs. The title and window count in brackets are therefore those before
// the command.
void SoakRun::note(const std::string& what) {
    std::string line = "step " + std::to_string(currentStep_) + ": " + what;
    if (const fw::ChildFrame* active = frame().activeChildFrame())
        line += "  [in \"" + text(active->windowTitle()) + "\" of " +
                std::to_string(windowCount()) + "]";
    if (options_.trace) std::fprintf(stderr, "%s\n", line.c_str());
    recent_.push_back(line);
    // Keeps the last 40 lines: adding the 41st drops the oldest. This bounds the report, which is
    // built afresh at every note.
    if (recent_.size() > 40) recent_.pop_front();
    const std::string report = where();
    setCrashReport(report);
    if (watchdog_) watchdog_->beat(report);
}

// The order matters. The scripted prompts are installed before InitInstance, so a message shown
// during startup is recorded too, and the frame is used only after InitInstance has succeeded.
Violation SoakRun::start() {
    if (!files_.isValid()) return "no temporary folder";
    app_ = std::make_unique<CVelmoraApp>();
    auto prompts = std::make_unique<fw::ScriptedPrompts>();
    // The raw pointer is taken before the move, since the unique_ptr is empty afterwards.
    prompts_ = prompts.get();
    app_->setPrompts(std::move(prompts));
    answerer_ = std::make_unique<DialogAnswerer>(*prompts_);
    if (!app_->InitInstance()) return "InitInstance failed";
    if (!QTest::qWaitForWindowExposed(&frame())) return "the main window never showed";
    frame().activateWindow();
    if (!QTest::qWaitForWindowActive(&frame())) return "the main window never became active";
    QElapsedTimer clock;
    clock.start();
    // The first view gets ready through events, so the loop runs in slices of 5 ms until then or
    // until the patience is used up. Both ends of the loop look alike, which is why the condition
    // is tested once more below.
    while (!(activeView() && activeView()->viewReady) && clock.elapsed() < kPatienceMs)
        runEventLoop(5);
    if (!activeView() || !activeView()->viewReady)
        return "the first window never got its initial update";
    return checkInvariants();
}

void SoakRun::finish() {
    if (!app_) return;
    // The answerer is disarmed first so that it does not act on anything that opens while the
    // documents close.
    answerer_->disarm();
    app_->CloseAllDocuments();
    // Gives work posted by the closing a chance to run while the application still exists; after
    // the reset its receivers are gone.
    runEventLoop(10);
    app_->ExitInstance();
    app_.reset();
    // Deferred deletions normally wait for a running event loop, and none runs here any more.
    // Sending them explicitly deletes those objects now rather than in the middle of the next
    // seed's run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

std::string SoakRun::summary() const {
    std::ostringstream out;
    out << "soak: ";
    for (const auto& [name, count] : counts_)
        out << name << " " << count << " (" << milliseconds_.at(name) << " ms), ";
    out << "calculations ended " << calculationsEnded_ << ", windows closed while calculating "
        << closedWhileCalculating_ << ", refusal messages " << refusalMessages_;
    return out.str();
}

// Known names come from the table, where skipped commands are left out, so a command the user
// skipped is not reported as never run. Both sets are added to, not replaced, so they gather the
// names over several seeds.
void SoakRun::addCommandNames(std::set<std::string>& run, std::set<std::string>& known) const {
    for (const auto& [name, count] : counts_) run.insert(name);
    for (const Action& action : table_) known.insert(action.name);
}

// ---- Choosing a command ----------------------------------------------------

std::vector<SoakRun::Action> SoakRun::actions() {
    std::vector<Action> all;
    // A command left out by VELMORA_SOAK_SKIP is never chosen.
    const auto add = [&](int id, const char* name, std::function<int()> weight,
                         std::function<Violation()> run) {
        // Skipping goes by number. The keys and window actions share the number 0, so a 0 in the
        // list would leave out all of them together.
        if (std::find(options_.skipped.begin(), options_.skipped.end(), id) !=
            options_.skipped.end())
            return;
        all.push_back({id, name, std::move(weight), std::move(run)});
    };
    // The returned function takes its copy of weight along, because it is called long after this
    // helper has returned. The window count, in contrast, is read at each call.
    const auto withWindow = [this](int weight) {
        return [this, weight] { return windowCount() > 0 ? weight : 0; };
    };
    // For commands that work without a window too. Together with the field commands, which weigh 1
    // then, they keep the total above 0 when everything is closed.
    const auto always = [](int weight) { return [weight] { return weight; }; };

    // The commands that change the view's fields, from the command table.
    for (const ViewCommand& entry : viewCommands()) {
        // The weights are relative. With a window open they are doubled below, so Draw3D
        // Quaternion weighs 28 against 2 for an ordinary field command: calculations must be
        // started often for the other commands to meet one in progress.
        int weight = 1;
        if (entry.id == cmd::kDrawQuaternion) weight = 14;
        if (entry.id == cmd::kDrawSurfacePlot) weight = 6;
        if (entry.id == cmd::kAbort) weight = 5;
        if (entry.id == cmd::kSurfaceWithQuaternion || entry.id == cmd::kHighlightsOnTop)
            weight = 2;
        // Relies on the ids of the magnification and clipping commands lying in one unbroken
        // range; an id placed between them would get this weight as well.
        if (entry.id >= cmd::kPlusMagnification && entry.id <= cmd::kMinusClipping) weight = 3;
        const int id = entry.id;
        // Sent also without a window now and then: nothing may happen then.
        add(
            id, commandName(id), [this, weight] { return windowCount() > 0 ? weight * 2 : 1; },
            [this, id] { return fieldCommand(id); });
    }
    for (const int id : {cmd::kJulia, cmd::kParametersDialog})
        add(id, commandName(id), withWindow(4), [this, id] { return dialogCommand(id); });
    for (const int id : {cmd::kColorsDialog, cmd::kSurfaceParameters})
        add(id, commandName(id), withWindow(3), [this, id] { return dialogCommand(id); });
    add(cmd::kParameterStatus, commandName(cmd::kParameterStatus), withWindow(1),
        [this] { return dialogCommand(cmd::kParameterStatus); });
    add(fw::cmd::AppAbout, commandName(fw::cmd::AppAbout), always(1),
        [this] { return dialogCommand(fw::cmd::AppAbout); });
    // Needs a window because arrowKeys() uses the active view at once.
    add(0, "arrow keys", withWindow(10), [this] { return arrowKeys(); });
    add(cmd::kSetWindowPosition, commandName(cmd::kSetWindowPosition), withWindow(2),
        [this] { return command(cmd::kSetWindowPosition); });

    // Windows.
    add(
        fw::cmd::FileNew, commandName(fw::cmd::FileNew), [this] { return openingWeight(true); },
        [this] { return newDocument(fw::cmd::FileNew); });
    // New Window needs a window to start from, so unlike New it stays at 0 when none is open.
    add(
        fw::cmd::WindowNew, commandName(fw::cmd::WindowNew),
        [this] { return windowCount() > 0 ? openingWeight(false) : 0; },
        [this] { return newDocument(fw::cmd::WindowNew); });
    add(
        fw::cmd::FileClose, commandName(fw::cmd::FileClose), [this] { return closingWeight(); },
        [this] { return closeDocument(); });
    add(
        0, "close box", [this] { return closingWeight(); }, [this] { return closeOneWindow(); });
    add(
        0, "activate window", [this] { return windowCount() > 1 ? 6 : 0; },
        [this] { return activateWindow(); });
    add(0, "minimize/maximize/restore", withWindow(2), [this] { return changeWindowState(); });
    for (const int id : {fw::cmd::WindowCascade, fw::cmd::WindowTile})
        add(id, commandName(id), withWindow(2), [this, id] { return arrangeWindows(id); });
    add(fw::cmd::WindowArrange, commandName(fw::cmd::WindowArrange), withWindow(1),
        [this] { return command(fw::cmd::WindowArrange); });
    for (const int id : {fw::cmd::ViewToolBar, fw::cmd::ViewStatusBar})
        add(id, commandName(id), always(1), [this, id] { return command(id); });

    // Files.
    add(cmd::kSaveParameterFile, commandName(cmd::kSaveParameterFile), withWindow(1),
        [this] { return saveParameterFile(); });
    // Both conditions protect the method: it reads the active view and picks an element of
    // parameterFiles_, which must not be empty.
    add(
        cmd::kLoadParameterFile, commandName(cmd::kLoadParameterFile),
        [this] { return windowCount() > 0 && !parameterFiles_.empty() ? 1 : 0; },
        [this] { return loadParameterFile(); });
    add(fw::cmd::FileSaveAs, commandName(fw::cmd::FileSaveAs), withWindow(1),
        [this] { return saveBitmap(); });
    add(cmd::kExportBoundaryMesh, commandName(cmd::kExportBoundaryMesh), withWindow(1),
        [this] { return exportBoundaryMesh(); });
    add(
        fw::cmd::FileOpen, commandName(fw::cmd::FileOpen),
        [this] { return windowCount() < kMaxWindows ? 1 : 0; }, [this] { return openFile(false); });
    // The list is tested at every choice since openFile() reads its first entry.
    add(
        fw::cmd::RecentFileFirst, commandName(fw::cmd::RecentFileFirst),
        [this] { return windowCount() < kMaxWindows && !app_->recentFiles().isEmpty() ? 1 : 0; },
        [this] { return openFile(true); });
    return all;
}

// Below the limit each opening command weighs 5, at the limit 0. With no window left most other
// weights are 0, so the 60 makes New by far the likeliest choice and the run does not spend its
// steps on an empty frame.
int SoakRun::openingWeight(bool newDocument) const {
    if (windowCount() == 0 && newDocument) return 60;  // back to work at once
    return windowCount() < kMaxWindows ? 5 : 0;
}

// Two actions use this weight, Close and the close box. With one to three windows they weigh 6
// together against 10 for New and New Window, so the number of windows tends to rise; at four the
// opening weights are 0 and only closing remains.
int SoakRun::closingWeight() const {
    if (windowCount() > kMaxWindows) return 30;  // back under the limit soon
    return windowCount() > 0 ? 3 : 0;
}

// A weighted draw: the weights are laid end to end and pick falls into one of them. With weights
// 3, 0, 5 the total is 8; pick 3 is not below 3 and becomes 0, is not below 0, and then lies below
// 5, so the third action is taken. A weight of 0 can never be hit.
const SoakRun::Action& SoakRun::chooseAction(const std::vector<Action>& all) {
    std::vector<int> weights;
    int total = 0;
    for (const Action& action : all) {
        // Each weight is asked once and stored, so the search below uses the same numbers as the
        // total.
        weights.push_back(action.weight());
        total += weights.back();
    }
    // The total must be above 0 here. Skipping so many commands that nothing can be chosen would
    // break this.
    int pick = static_cast<int>(random_.below(static_cast<std::uint64_t>(total)));
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (pick < weights[i]) return all[i];
        pick -= weights[i];
    }
    return all.back();
}

// Returns at the first violation. When the action itself fails, no idle time follows, so the
// program is left as the action left it.
Violation SoakRun::step(int index) {
    currentStep_ = index;
    messagesAllowed_ = false;
    // Both counts are taken before the action, because prompts and refusals add up over the whole
    // run and only the difference belongs to this step.
    const std::size_t messagesBefore = prompts_->messages().size();
    const std::size_t refusalsBefore = refusalMessages_;

    if (table_.empty()) table_ = actions();
    const Action& action = chooseAction(table_);
    ++counts_[action.name];
    QElapsedTimer clock;
    clock.start();
    if (Violation problem = action.run()) return std::string(action.name) + ": " + *problem;

    // The numbers must match exactly: a refused dialog value has to show its message, and nothing
    // else may show one. A bad value refused once gives shown 1 and expected 1.
    const std::size_t shown = prompts_->messages().size() - messagesBefore;
    const std::size_t expected = refusalMessages_ - refusalsBefore;
    if (!messagesAllowed_ && shown != expected)
        return std::string(action.name) + " showed an unexpected message: \"" +
               text(prompts_->messages().back().text) + "\"";

    // Idle time: mostly a few steps, sometimes until the calculation ends.
    const int steps = random_.chance(8) ? 1000 : random_.between(0, 5);
    Violation problem = letIdleRun(steps);
    if (!problem) problem = checkInvariants();
    // The time covers the action, the idle time after it and the invariants, so a command that
    // starts long calculations shows a high figure even if it returns at once.
    milliseconds_[action.name] += clock.elapsed();
    return problem;
}

// ---- The commands ----------------------------------------------------------

Violation SoakRun::command(int id) {
    note(std::string(commandName(id)) + " (" + std::to_string(id) + ")");
    // Noted before sending: from here on the active window has to match its picture again, even if
    // Tile or Cascade had released it from that.
    if (id == cmd::kSetWindowPosition) expectFit();
    frame().sendCommand(id);
    return std::nullopt;
}

Violation SoakRun::fieldCommand(int id) {
    const QPointer<CVelmoraView> view = activeView();
    // Read before the command is sent, because the command may itself start or stop the
    // calculation.
    const bool wasCalculating = view && view->isCalculating;
    note(std::string(commandName(id)) + " (" + std::to_string(id) + ")" +
         (wasCalculating ? " while calculating" : ""));
    // The command table says which commands fit the frame again. Only for those is the window
    // taken off the unfitted list; other commands leave its size as it was.
    if (const ViewCommand* entry = findViewCommand(id);
        entry && entry->followUp == FollowUp::frameFitRestart)
        expectFit();
    const bool handled = frame().sendCommand(id);
    // No view before the command means that nothing may have taken it; a handled command would
    // have worked on a window that does not exist.
    if (!view) {
        if (handled) return "a view command ran without a window";
        return std::nullopt;
    }
    if (id == cmd::kAbort) {
        // Abort must be available exactly while the view calculates, so being handled has to agree
        // with the state before it was sent. It only requests the stop, and thus the test below
        // looks at stopRequested and not for an ended calculation.
        if (handled != wasCalculating)
            return "Abort ran " + std::string(handled ? "" : "not ") + "although the view was " +
                   (wasCalculating ? "" : "not ") + "calculating";
        if (handled && !view->stopRequested) return "Abort did not ask the calculation to stop";
        return std::nullopt;
    }
    if (!handled) return "the active view did not handle the command";
    // The calculation must be under way when sendCommand() returns; idle time later only carries
    // it on.
    if (id == cmd::kDrawQuaternion && !(view->isCalculating && view->quaternionMode))
        return "Draw3D Quaternion did not start a calculation";
    if (id == cmd::kDrawSurfacePlot && view->quaternionMode) return "still in quaternion mode";
    return std::nullopt;
}

// Fills in every field by its control id, then in some cases spoils one. The valid values are also
// what dialogCommand() later compares with the view, so mesh, width and height are kept for the
// corrections.
DialogAnswer SoakRun::coordinatesAnswer() {
    DialogAnswer answer;
    // Small meshes so that calculations end quickly; now and then one of 0
    // and below (an empty picture).
    const int mesh = random_.chance(5) ? -random_.between(0, 3) : random_.between(1, 40);
    const int width = random_.between(256, 720);
    const int height = random_.between(200, 560);
    answer.typed = {
        {1000, QString::number(mesh)},           {1001, number(random_.real(-1.2, 1.2))},
        {1002, number(random_.real(-1.2, 1.2))}, {1003, number(random_.real(-1.2, 1.2))},
        {1004, number(random_.real(-1.2, 1.2))}, {1005, QString::number(random_.between(0, 30))},
        {1007, number(random_.real(-3, 3))},     {1008, number(random_.real(-2, 3))},
        {1009, QString::number(width)},          {1010, QString::number(height)},
    };
    if (random_.chance(25)) {
        struct Bad {
            int id;
            const char* text;
        };
        // Each entry must be one the dialog refuses: no number, an empty field, trailing
        // characters, a fraction for a whole number, or a value out of range. Each id must also
        // occur in answer.typed, otherwise nothing would be spoiled while a refusal is still
        // expected.
        static constexpr Bad kBad[] = {
            {1000, "abc"}, {1000, ""},     {1000, "2147483647"}, {1000, "12x"},
            {1005, "1.5"}, {1001, "zz"},   {1008, "--1"},        {1007, ""},
            {1009, "0"},   {1009, "8001"}, {1010, "-5"},         {1010, "99999999999"},
        };
        const Bad& bad = random_.pick(std::span<const Bad>(kBad));
        for (auto& [id, typed] : answer.typed)
            if (id == bad.id) typed = QString::fromLatin1(bad.text);
        answer.expectRefusal = true;
        // After a refusal the answer is either corrected and accepted or cancelled. The
        // corrections cover each field that kBad can spoil, since only one set is given whichever
        // entry was picked; a new id in kBad needs a correction here as well.
        if (random_.chance(40))
            answer.corrections = {{1000, QString::number(mesh)},  {1001, QStringLiteral("0.1")},
                                  {1005, QStringLiteral("12")},   {1007, QStringLiteral("2.2")},
                                  {1008, QStringLiteral("1.2")},  {1009, QString::number(width)},
                                  {1010, QString::number(height)}};
    } else {
        answer.pressOk = !random_.chance(20);
    }
    return answer;
}

// The groups of ids follow the ranges their fields take, such as 0 to 255 or 0 to 1. The bad
// values below lie just outside these, like 256 and 1.5, or are not complete numbers, like "1e".
// No corrections are given, so a refusal here is followed by Cancel.
DialogAnswer SoakRun::lightColorAnswer() {
    DialogAnswer answer;
    for (const int id : {1001, 1002, 1005})
        answer.typed.push_back({id, QString::number(random_.between(-300, 300))});
    for (const int id : {1003, 1004, 1006})
        answer.typed.push_back({id, QString::number(random_.between(0, 255))});
    for (const int id : {1008, 1009, 1010, 1011, 1012, 1013, 1017, 1019})
        answer.typed.push_back({id, number(random_.real(0, 1))});
    for (const int id : {1014, 1015, 1016, 1018})
        answer.typed.push_back({id, number(random_.real(-2, 2))});
    for (const int id : {1020, 1021, 1022})
        answer.typed.push_back({id, number(random_.real(-300, 300))});
    if (random_.chance(25)) {
        struct Bad {
            int id;
            const char* text;
        };
        static constexpr Bad kBad[] = {{1003, "256"},  {1004, "-1"}, {1006, "x"}, {1008, "1.5"},
                                       {1013, "-0.1"}, {1017, "2"},  {1001, ""},  {1020, "1e"}};
        const Bad& bad = random_.pick(std::span<const Bad>(kBad));
        for (auto& [id, typed] : answer.typed)
            if (id == bad.id) typed = QString::fromLatin1(bad.text);
        answer.expectRefusal = true;
    } else {
        answer.pressOk = !random_.chance(20);
    }
    return answer;
}

DialogAnswer SoakRun::surfaceAnswer() {
    DialogAnswer answer;
    answer.typed = {{1000, number(random_.real(-0.2, 0.2))},
                    {1001, number(random_.real(-0.2, 0.2))},
                    {1002, number(random_.real(0, 12))},
                    {1003, number(random_.real(-0.1, 0.1))}};
    if (random_.chance(25)) {
        // Any of the four fields may be the spoiled one, so the corrections below name all four.
        answer.typed[random_.below(answer.typed.size())].second =
            random_.chance(50) ? QStringLiteral("abc") : QString();
        answer.expectRefusal = true;
        if (random_.chance(40))
            answer.corrections = {{1000, "0.04"}, {1001, "0.033"}, {1002, "4"}, {1003, "0.01"}};
    } else {
        answer.pressOk = !random_.chance(20);
    }
    return answer;
}

// Works out beforehand whether a dialog must open and what it will be told, sends the command with
// the answerer armed, and then compares the report and the view's fields with that expectation.
Violation SoakRun::dialogCommand(int id) {
    const QPointer<CVelmoraView> view = activeView();
    DialogAnswer answer;
    bool opens = true;
    // Julia is a switch: it opens the dialog only when turned on. With juliaMode already set, the
    // command must turn it off and show nothing, and without a view nothing opens either.
    if (id == cmd::kJulia) opens = view && !view->juliaMode;
    if (id == cmd::kJulia || id == cmd::kParametersDialog) answer = coordinatesAnswer();
    if (id == cmd::kColorsDialog) answer = lightColorAnswer();
    if (id == cmd::kSurfaceParameters) answer = surfaceAnswer();

    std::string what = std::string(commandName(id)) + " (" + std::to_string(id) + ")";
    if (opens && id != fw::cmd::AppAbout && id != cmd::kParameterStatus) {
        what += answer.expectRefusal
                    ? ": a bad value, " +
                          std::string(answer.corrections.empty() ? "then Cancel" : "corrected, OK")
                : answer.pressOk ? ": OK"
                                 : ": Cancel";
        what += " [";
        for (const auto& [field, typed] : answer.typed)
            what += std::to_string(field) + "=" + text(typed) + " ";
        what += "]";
    }
    if (view && view->isCalculating) what += " while calculating";
    note(what);

    // Taken before sending because the dialog may change these fields; after Cancel they must be
    // just as they were.
    const int meshBefore = view ? view->meshSize : 0;
    const int widthBefore = view ? view->imageWidth : 0;
    const int heightBefore = view ? view->imageHeight : 0;
    const int totalBefore = view ? view->totalVertices : 0;

    // The answerer must be armed before the command is sent, since the dialog opens and is
    // answered within sendCommand(). Disarming afterwards yields the report even if no dialog
    // appeared, which the first test below relies on.
    answerer_->arm(answer);
    frame().sendCommand(id);
    const DialogReport report = answerer_->disarm();
    // Adds the refusals to the running total, so that step() expects exactly these messages and no
    // others.
    refusalMessages_ += static_cast<std::size_t>(report.refusalMessages);

    if (report.seen != opens)
        return report.seen ? "a dialog \"" + text(report.caption) + "\" opened unexpectedly"
                           : std::string("no dialog opened");
    if (!report.problem.isEmpty())
        return "dialog \"" + text(report.caption) + "\": " + text(report.problem);
    // Without a view, as when About is shown over an empty frame, there are no fields to compare.
    if (!view) return std::nullopt;

    if (id == cmd::kParameterStatus) {
        // An absent text counts as empty and fails the comparison below, because the formatted
        // number is not empty even for 0 points.
        const QString shown =
            report.shownTexts.count(1007) ? report.shownTexts.at(1007) : QString();
        if (shown != QString::fromStdString(formatDecimal(totalBefore)))
            return "the Status dialog showed " + text(shown) + " for " +
                   std::to_string(totalBefore) + " points";
    }
    if (id == cmd::kJulia || id == cmd::kParametersDialog) {
        // Once the dialog has opened, juliaMode must be 1 even if it was cancelled; when none
        // opened, it must be 0.
        if (id == cmd::kJulia && view->juliaMode != (opens ? 1 : 0))
            return "Julia left juliaMode at " + std::to_string(view->juliaMode);
        if (!opens) return std::nullopt;
        // Only an accepted dialog can change the picture's size. Whether it was accepted is known
        // from the report alone, hence the call after the command here and not before it.
        if (report.accepted) expectFit();
        // The fields as the dialog reads them back: the corrections win.
        std::map<int, QString> typed(answer.typed.begin(), answer.typed.end());
        // For example, field 1000 typed as "abc" and corrected to "17" ends up as "17", so a mesh
        // of 17 is expected. Fields without a bad value are corrected too and must follow their
        // correction.
        for (const auto& [field, value] : answer.corrections) typed[field] = value;
        const int mesh = report.accepted ? typed[1000].toInt() : meshBefore;
        const int width = report.accepted ? typed[1009].toInt() : widthBefore;
        const int height = report.accepted ? typed[1010].toInt() : heightBefore;
        // The comparison is exact and immediate: the fields must be set when the command returns,
        // whether or not the calculation has begun.
        if (view->meshSize != mesh || view->imageWidth != width || view->imageHeight != height)
            return "after the dialog the view has mesh " + std::to_string(view->meshSize) +
                   " and " + std::to_string(view->imageWidth) + "x" +
                   std::to_string(view->imageHeight) + ", expected mesh " + std::to_string(mesh) +
                   " and " + std::to_string(width) + "x" + std::to_string(height);
    }
    return std::nullopt;
}

Violation SoakRun::arrowKeys() {
    const QPointer<CVelmoraView> view = activeView();
    // Key_A is in the list beside the four arrows, so the view also gets a key that is not an
    // arrow.
    static constexpr Qt::Key kKeys[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right,
                                        Qt::Key_A};
    std::string keys;
    const int count = random_.between(1, 6);
    std::vector<Qt::Key> chosen;
    for (int i = 0; i < count; ++i) {
        chosen.push_back(random_.pick(std::span<const Qt::Key>(kKeys)));
        keys += std::to_string(static_cast<int>(chosen.back())) + " ";
    }
    note("keys " + keys + (view->isCalculating ? "while calculating" : ""));
    for (const Qt::Key key : chosen) {
        // Tested before every key, not just once: a key press is handled at once, and the QPointer
        // would be null if that had deleted the view.
        if (!view) return "the view went away while keys were pressed";
        QTest::keyClick(view.data(), key);
    }
    return std::nullopt;
}

// Serves both New and New Window; each must add exactly one window by the time the command
// returns. The view may need more events to get ready, so only that part is waited for.
Violation SoakRun::newDocument(int id) {
    const int before = windowCount();
    note(std::string(commandName(id)) + " (" + std::to_string(id) + ") with " +
         std::to_string(before) + " windows");
    if (!frame().sendCommand(id)) return "not handled";
    if (windowCount() != before + 1)
        return "now " + std::to_string(windowCount()) + " windows, expected " +
               std::to_string(before + 1);
    // The new window must become ready: its initial update follows its first
    // show.
    QElapsedTimer clock;
    clock.start();
    while (!(activeView() && activeView()->viewReady) && clock.elapsed() < kPatienceMs)
        runEventLoop(2);
    if (!activeView() || !activeView()->viewReady)
        return "the new window never got its initial update";
    return std::nullopt;
}

Violation SoakRun::closeDocument() {
    const QPointer<CVelmoraView> view = activeView();
    const int before = windowCount();
    // Close takes the whole document with all its windows. With four windows, two of them on this
    // document, two must remain. The number is read before sending, because the document and its
    // views are gone afterwards.
    const int ofDocument = static_cast<int>(view->GetDocument()->views().size());
    int calculating = 0;
    for (fw::View* other : view->GetDocument()->views())
        if (auto* ours = dynamic_cast<CVelmoraView*>(other); ours && ours->isCalculating)
            ++calculating;
    closedWhileCalculating_ += calculating;
    note("Close (57602): document with " + std::to_string(ofDocument) + " of " +
         std::to_string(before) + " windows, " + std::to_string(calculating) + " calculating");
    if (!frame().sendCommand(fw::cmd::FileClose)) return "not handled";
    if (windowCount() != before - ofDocument)
        return "now " + std::to_string(windowCount()) + " windows, expected " +
               std::to_string(before - ofDocument);
    return checkFlagAfterClose(calculating > 0);
}

Violation SoakRun::checkFlagAfterClose(bool closedCalculating) {
    // Checked at once: idle time could let another calculation end and
    // clear the flag, which would hide a flag the closing left set.
    if (!closedCalculating) return std::nullopt;
    // Another view that still calculates keeps the flag set rightfully, so nothing can be
    // concluded then.
    for (const CVelmoraView* view : allViews())
        if (view->isCalculating) return std::nullopt;
    if (anyViewCalculating != 0) return "closing a calculating window left anyViewCalculating set";
    return std::nullopt;
}

// Closes one window, which need not be the active one and whose document may live on in others.
// The count therefore drops by one, whereas Close drops by all windows of the document.
Violation SoakRun::closeOneWindow() {
    fw::ChildFrame* window = randomWindow();
    const int before = windowCount();
    auto* view = dynamic_cast<CVelmoraView*>(window->view());
    // Kept in a variable because neither the window nor its view may be used once close() has been
    // called.
    const bool calculating = view && view->isCalculating;
    closedWhileCalculating_ += calculating ? 1 : 0;
    note("close box of \"" + text(window->windowTitle()) + "\"" +
         (calculating ? " while calculating" : "") +
         (window == frame().activeChildFrame() ? " (active)" : ""));
    window->close();
    if (windowCount() != before - 1)
        return "now " + std::to_string(windowCount()) + " windows, expected " +
               std::to_string(before - 1);
    return checkFlagAfterClose(calculating);
}

Violation SoakRun::activateWindow() {
    fw::ChildFrame* window = randomWindow();
    note("activate \"" + text(window->windowTitle()) + "\"");
    frame().activateChildFrame(window);
    // Activation has to take effect within the call; no events are run before the test.
    if (frame().activeChildFrame() != window) return "the window did not become active";
    return std::nullopt;
}

Violation SoakRun::changeWindowState() {
    fw::ChildFrame* window = randomWindow();
    const int choice = static_cast<int>(random_.below(4));
    // Restore stands here twice, so it is as likely as minimizing and maximizing together and
    // windows do not pile up in those states.
    static constexpr const char* kNames[] = {"minimize", "maximize", "restore", "restore"};
    note(std::string(kNames[choice]) + " \"" + text(window->windowTitle()) + "\"");
    // Must be read before showNormal(), after which isMaximized() is false. A restored window that
    // was minimized or not active is left as it is on the unfitted list, since a fit is expected
    // only for the active one.
    const bool restoresActiveFromMaximized =
        choice >= 2 && window == frame().activeChildFrame() && window->isMaximized();
    if (choice == 0) window->showMinimized();
    if (choice == 1) window->showMaximized();
    if (choice >= 2) window->showNormal();
    // The active window changes size: the fit it posts fits it.
    if (restoresActiveFromMaximized) expectFit();
    return std::nullopt;
}

Violation SoakRun::arrangeWindows(int id) {
    note(std::string(commandName(id)) + " (" + std::to_string(id) + ") of " +
         std::to_string(windowCount()) + " windows");
    frame().sendCommand(id);
    // Each resized window posts the frame fit, which fits the active one.
    unfitted_.clear();
    // The list is rebuilt from nothing, since arranging gives the windows new sizes. The active
    // window is left off it, so the next invariant check insists that it fits its picture.
    for (fw::ChildFrame* window : frame().childFrames())
        if (window != frame().activeChildFrame()) unfitted_.emplace_back(window);
    return std::nullopt;
}

Violation SoakRun::saveParameterFile() {
    const QString path = files_.filePath(QStringLiteral("params%1.vlm").arg(++fileNumber_));
    note("Save Parameter File (32800) to " + text(path));
    if (Violation violation = withSaveAnswer(cmd::kSaveParameterFile, path)) return violation;
    if (!QFileInfo::exists(path)) return "no file was written";
    // Remembered only after the file was found, so loadParameterFile() never picks a path that was
    // not written.
    parameterFiles_.push_back(path);
    return std::nullopt;
}

Violation SoakRun::loadParameterFile() {
    const QString path = parameterFiles_[random_.below(parameterFiles_.size())];
    // Safe to use without a null test, because this action has weight 0 while no window is open.
    const QPointer<CVelmoraView> view = activeView();
    note("Load Parameter File (32799) from " + text(path) +
         (view->isCalculating ? " while calculating" : ""));
    return withOpenAnswer(cmd::kLoadParameterFile, path);
}

Violation SoakRun::saveBitmap() {
    const QString path = files_.filePath(QStringLiteral("picture%1.bmp").arg(++fileNumber_));
    note("Save Bitmap As (57604) to " + text(path));
    if (Violation violation = withSaveAnswer(fw::cmd::FileSaveAs, path)) return violation;
    bitmapFiles_.push_back(path);
    return std::nullopt;
}

// Two prompts follow each other here: the dialog for the lattice and, only if it was accepted, the
// file name. The valid sizes start at 2, so the bad value "1" lies just below them.
Violation SoakRun::exportBoundaryMesh() {
    const QString size = QString::number(random_.between(2, 12));
    DialogAnswer answer;
    answer.typed = {{1000, size}};
    if (random_.chance(20)) {
        answer.typed[0].second = QStringLiteral("1");
        answer.expectRefusal = true;
        if (random_.chance(50)) answer.corrections = {{1000, size}};
    } else {
        answer.pressOk = !random_.chance(20);
    }
    // True when the dialog ends with OK: at once with a good value, or after a refusal that gets
    // corrected. A bad value without corrections ends in Cancel, and then neither a file request
    // nor a file is expected.
    const bool accepts = answer.expectRefusal ? !answer.corrections.empty() : answer.pressOk;
    const QString path = files_.filePath(QStringLiteral("boundary%1.stl").arg(++fileNumber_));
    note("Export Boundary Mesh (32832): lattice " + text(answer.typed[0].second) +
         (answer.expectRefusal ? (accepts ? ", corrected to " + text(size) : ", then Cancel")
                               : (accepts ? "" : ", Cancel")) +
         (accepts ? " to " + text(path) : std::string()));

    const std::size_t requestsBefore = prompts_->saveRequests().size();
    // The path is handed over before the command is sent, since the file name is asked for while
    // sendCommand() runs. After Cancel no path is given, as nobody should ask for one.
    if (accepts) prompts_->answerSave(path);
    answerer_->arm(answer);
    frame().sendCommand(cmd::kExportBoundaryMesh);
    const DialogReport report = answerer_->disarm();
    refusalMessages_ += static_cast<std::size_t>(report.refusalMessages);
    if (!report.seen) return std::string("no dialog opened");
    if (!report.problem.isEmpty())
        return "dialog \"" + text(report.caption) + "\": " + text(report.problem);
    // Checks both directions: one request more after OK, none after Cancel.
    if (prompts_->saveRequests().size() != requestsBefore + (accepts ? 1 : 0))
        return accepts ? "no file name was asked for" : "a file name was asked for after Cancel";
    if (accepts && !QFileInfo::exists(path)) return "no boundary mesh file was written";
    return std::nullopt;
}

Violation SoakRun::openFile(bool recent) {
    // Opening a file that is gone (a recent file never saved) tells the user.
    messagesAllowed_ = true;
    const int before = windowCount();
    if (recent) {
        note("Recent File 1 (57616): " + text(app_->recentFiles().entries().front()));
        frame().sendCommand(fw::cmd::RecentFileFirst);
    } else {
        // Left empty, the path means that the file dialog is cancelled; this is also the case as
        // long as no bitmap has been saved.
        std::optional<QString> path;
        if (!bitmapFiles_.empty() && random_.chance(80))
            path = bitmapFiles_[random_.below(bitmapFiles_.size())];
        note("Open (57601): " + (path ? text(*path) : std::string("Cancel")));
        if (Violation violation = withOpenAnswer(fw::cmd::FileOpen, path)) return violation;
    }
    // No new window is fine as well, since Cancel or a file that cannot be opened leaves the count
    // unchanged. Only when one was added is there a view to wait for.
    if (windowCount() > before + 1) return "more than one window opened";
    if (windowCount() == before + 1) {
        QElapsedTimer clock;
        clock.start();
        while (!(activeView() && activeView()->viewReady) && clock.elapsed() < kPatienceMs)
            runEventLoop(2);
        if (!activeView() || !activeView()->viewReady)
            return "the new window never got its initial update";
    }
    return std::nullopt;
}

Violation SoakRun::withSaveAnswer(int id, const QString& path) {
    const std::size_t before = prompts_->saveRequests().size();
    prompts_->answerSave(path);
    frame().sendCommand(id);
    // The number of requests shows whether the command got as far as its file dialog. A command
    // that did nothing would otherwise go unnoticed here, as the result of sendCommand() is not
    // used.
    if (prompts_->saveRequests().size() != before + 1) return "no file name was asked for";
    return std::nullopt;
}

Violation SoakRun::withOpenAnswer(int id, const std::optional<QString>& path) {
    const std::size_t before = prompts_->openRequests().size();
    prompts_->answerOpen(path);
    frame().sendCommand(id);
    if (prompts_->openRequests().size() != before + 1) return "no file name was asked for";
    return std::nullopt;
}

// ---- Idle time and invariants ------------------------------------------------

Violation SoakRun::letIdleRun(int steps) {
    // One short round comes first, so that posted work and a restart just requested can take hold
    // before the state is read.
    runEventLoop(1);
    QPointer<CVelmoraView> view = activeView();
    if (!view || !view->isCalculating) return std::nullopt;
    // One step counts as 2 on sliceIndex: from slice 10 with 3 steps the target is 16. While a
    // restart is pending the old index is about to be void, so the target counts from 0. With 0
    // steps the loop runs only until a pending restart has happened.
    const int target = (view->restartPending ? 0 : view->sliceIndex) + 2 * steps;
    QElapsedTimer sinceProgress;
    sinceProgress.start();
    int lastSlice = view->sliceIndex;
    int lastPending = view->restartPending;
    // Ends when the view is gone, another one becomes active, the calculation is over or the
    // target is reached. The view is tested first, since the other conditions read it.
    while (view && view == activeView() && view->isCalculating &&
           (view->restartPending || view->sliceIndex < target)) {
        runEventLoop(2);
        // The events just run may have deleted the view, and the lines below read it.
        if (!view) break;
        if (view->sliceIndex != lastSlice || view->restartPending != lastPending) {
            lastSlice = view->sliceIndex;
            lastPending = view->restartPending;
            // The patience applies to a standstill and not to the whole calculation: every change
            // of the slice or of the pending restart starts it again, so a long calculation that
            // moves on is no error.
            sinceProgress.restart();
        } else if (sinceProgress.elapsed() > kPatienceMs) {
            return "the active window's calculation made no progress for " +
                   std::to_string(kPatienceMs / 1000) + " s (sliceIndex " +
                   std::to_string(lastSlice) + ", anyViewCalculating " +
                   std::to_string(anyViewCalculating) + ")";
        }
    }
    if (view && !view->isCalculating) ++calculationsEnded_;
    return std::nullopt;
}

bool SoakRun::isUnfitted(const fw::ChildFrame* window) const {
    // Entries whose window has been deleted are null and match no live window, so they do no harm
    // until they are cleared out.
    return std::any_of(unfitted_.begin(), unfitted_.end(),
                       [window](const QPointer<fw::ChildFrame>& each) { return each == window; });
}

void SoakRun::expectFit() {
    fw::ChildFrame* active = frame().activeChildFrame();
    // Removes the active window and, in passing, the entries of deleted windows. Since this comes
    // before the possible new entry below, the active window is never listed twice.
    std::erase_if(unfitted_, [active](const QPointer<fw::ChildFrame>& each) {
        return !each || each == active;
    });
    // A minimized or maximized window is not fitted, so it goes back on the list and is not held
    // to its picture's size when it is restored.
    if (active && (active->isMinimized() || active->isMaximized())) unfitted_.emplace_back(active);
}

Violation SoakRun::waitForFrameFit() {
    // A window that is minimized or maximized now may have missed a fit, and
    // its normal size shows again when it is restored.
    for (fw::ChildFrame* window : frame().childFrames())
        if ((window->isMinimized() || window->isMaximized()) && !isUnfitted(window))
            unfitted_.emplace_back(window);
    // Started once for the whole wait, so the patience limits all rounds together.
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        // The fit the size change posted runs from the event queue.
        QCoreApplication::sendPostedEvents();
        // Fetched anew in each round, because the events run in between may have activated or
        // closed a window.
        fw::ChildFrame* window = frame().activeChildFrame();
        if (!window || window->isMinimized() || window->isMaximized() || !window->isVisible())
            return std::nullopt;
        auto* view = dynamic_cast<CVelmoraView*>(window->view());
        if (!view) return "the active window holds no viewer view";
        const QSize picture(view->imageWidth, view->imageHeight);
        if (view->viewReady && view->size() == picture) {
            // The sizes agree, so the window counts as fitted from now on: taking it off the list
            // makes every later mismatch an error again.
            if (isUnfitted(window)) expectFit();
            return std::nullopt;
        }
        // Activating a window that Tile or Cascade sized does not fit it.
        if (view->viewReady && isUnfitted(window)) return std::nullopt;
        // Reached only by a window that ought to fit. The message lists the sizes of frame,
        // minimum and MDI area because any of them may be what keeps the view from its size.
        if (clock.elapsed() > kPatienceMs)
            return "the active window \"" + text(window->windowTitle()) + "\" shows " +
                   sizeText(view->size()) + " for a picture of " + sizeText(picture) + " (frame " +
                   sizeText(window->size()) + ", minimum " + sizeText(window->minimumSize()) +
                   ", MDI area " + sizeText(frame().mdiArea()->viewport()->size()) +
                   ", viewReady " + std::to_string(view->viewReady) + ", window state " +
                   std::to_string(static_cast<int>(window->windowState())) + ", view visible " +
                   std::to_string(view->isVisible()) + ")";
        runEventLoop(2);
    }
}

Violation SoakRun::checkInvariants() {
    // Comes first because it runs the posted events; the checks after it then see the state the
    // command led to and not one halfway there.
    if (Violation problem = waitForFrameFit()) return problem;

    fw::MainFrame& main = frame();
    if (!main.isVisible()) return "the main window is hidden";
    const std::vector<fw::ChildFrame*> windows = main.childFrames();

    // The menu bar: the document menu exactly while a window exists.
    bool optionsMenu = false;
    // Looks for the menu itself in the menu bar, in addition to what the frame says of it, so a
    // flag that disagrees with the visible menus is found.
    for (const QAction* menu : main.menuBar()->actions()) optionsMenu |= menu->text() == "Options";
    if (main.showsDocumentMenu() != !windows.empty() || optionsMenu != !windows.empty())
        return "the menu bar shows the " + std::string(optionsMenu ? "document" : "plain") +
               " menu with " + std::to_string(windows.size()) + " windows";

    // One view per window, every view in a window.
    const std::vector<CVelmoraView*> views = allViews();
    if (views.size() != windows.size())
        return std::to_string(views.size()) + " views for " + std::to_string(windows.size()) +
               " windows";

    CVelmoraView* view = activeView();
    // Makes the two branches below meaningful: from here on, no view means no window.
    if (!windows.empty() && !view) return "windows but no active view";
    // The states come from the same frame the user's menus belong to, so what is tested is the
    // enabling and checking of the items and not only the view's fields.
    const fw::CommandState surface = main.commandState(cmd::kDrawSurfacePlot);
    const fw::CommandState quaternion = main.commandState(cmd::kDrawQuaternion);
    const fw::CommandState abort = main.commandState(cmd::kAbort);
    if (!view) {
        if (surface.enabled() || quaternion.enabled() || abort.enabled())
            return "view commands are enabled without a window";
        if (main.windowTitle() != "Velmora")
            return "main title \"" + text(main.windowTitle()) + "\"";
    } else {
        // The mode check marks: exactly one, the one of the view's mode.
        if (surface.checked() == quaternion.checked())
            return std::string("the mode items are ") + (surface.checked() ? "both" : "neither") +
                   " checked";
        // Together with the test above, which allows exactly one of the two marks, this ties both
        // marks to quaternionMode.
        if (quaternion.checked() != (view->quaternionMode != 0))
            return "the mode check mark says " +
                   std::string(quaternion.checked() ? "quaternion" : "surface") +
                   " but quaternionMode is " + std::to_string(view->quaternionMode);
        if (abort.enabled() != (view->isCalculating != 0))
            return "Abort is " + std::string(abort.enabled() ? "enabled" : "disabled") +
                   " while isCalculating is " + std::to_string(view->isCalculating);
        if (main.commandState(cmd::kJulia).checked() != (view->juliaMode != 0))
            return "Julia check mark";
        // Goes through the command table, so a new command with a check mark is covered without a
        // change here.
        for (const ViewCommand& entry : viewCommands())
            if (entry.update == UpdateKind::check &&
                main.commandState(entry.id).checked() != entry.state(*view))
                return std::string("the check mark of ") + commandName(entry.id) + " is wrong";
        // (Qt adds a maximized window's caption to the main title.)
        const QString title = QStringLiteral("Velmora - ") + view->GetDocument()->GetTitle();
        if (!main.activeChildFrame()->isMaximized() && main.windowTitle() != title)
            return "main title \"" + text(main.windowTitle()) + "\", expected \"" + text(title) +
                   "\"";
    }

    // The process-wide flag must not outlive the calculations.
    bool anyCalculates = false;
    // Asks every view and not just the active one, since the flag is shared: one calculating view
    // in the background is enough to justify it.
    for (const CVelmoraView* each : views) anyCalculates |= each->isCalculating != 0;
    if (!anyCalculates && anyViewCalculating != 0)
        return "anyViewCalculating is " + std::to_string(anyViewCalculating) +
               " but no view calculates";
    return std::nullopt;
}

// One run on options.seed; adds the names of the commands it ran to
// commandsRun and those it could choose from to commandsKnown.
void soakOneSeed(const SoakOptions& options, std::set<std::string>& commandsRun,
                 std::set<std::string>& commandsKnown) {
    std::printf(
        "soak: seed %llu, %d commands (VELMORA_SOAK_SEED=%llu VELMORA_SOAK_COMMANDS=%d repeat "
        "it)\n",
        static_cast<unsigned long long>(options.seed), options.commands,
        static_cast<unsigned long long>(options.seed), options.commands);
    // Flushed at once so that the seed is on record even if the process dies later in the run.
    std::fflush(stdout);

    setCrashReport("the start\n");
    // Declared before the run, and therefore destroyed after it: the run holds a pointer to the
    // watchdog. The first beat covers start(), during which the run does not know the watchdog
    // yet.
    HangWatchdog watchdog(kHangPatience);
    watchdog.beat("the start");
    SoakRun run(options);
    if (const Violation problem = run.start()) FAIL() << "start: " << *problem;
    run.setWatchdog(&watchdog);

    // Memory is measured once the run has had every kind of window and
    // picture, and again at the end.
    const int warmUp = std::min(options.commands / 5, 300);
    // Read here as well as at the end of the warm-up, because with fewer than 5 commands the
    // warm-up is 0 steps long and the reading in the loop never happens. For 1000 commands it is
    // 200 steps, from 1500 on it is 300.
    long warmUpKiB = residentKiB();
    // Stays empty below 10 commands, where a tenth would be 0 and could not be divided by.
    std::string residentCourse;
    QElapsedTimer clock;
    clock.start();
    for (int index = 0; index < options.commands; ++index) {
        if (const Violation problem = run.step(index)) {
            // Records the failure without leaving the function, so that the program can still be
            // closed properly before the return. where() is read before finish().
            ADD_FAILURE() << *problem << "\n" << run.where();
            run.finish();
            return;
        }
        if (index + 1 == warmUp) warmUpKiB = residentKiB();
        // The course of the resident set, for a look at slow growth.
        if (options.commands >= 10 && (index + 1) % (options.commands / 10) == 0)
            residentCourse += " " + std::to_string(residentKiB() / 1024);
    }
    // Measured with the windows still open, like the warm-up value; after finish() the two would
    // not be comparable.
    const long endKiB = residentKiB();
    std::printf("soak: resident MiB after each tenth of the run:%s\n", residentCourse.c_str());
    std::printf("%s\n", run.summary().c_str());
    std::printf("soak: %d commands in %.1f s; resident %ld KiB after warm-up, %ld KiB at the end\n",
                options.commands, static_cast<double>(clock.elapsed()) / 1000.0, warmUpKiB, endKiB);
    // Only growth is limited. A resident set that shrank gives a negative difference and passes.
    EXPECT_LE(endKiB - warmUpKiB, kAllowedGrowthKiB)
        << "the resident set grew by " << (endKiB - warmUpKiB) / 1024 << " MiB; seed "
        << options.seed;
    run.addCommandNames(commandsRun, commandsKnown);
    run.setWatchdog(nullptr);
    setCrashReport("the closing of the program\n");
    // The run no longer reports, so the patience for the closing is started by hand; a hang in
    // finish() is then reported as the closing and not as the last command.
    watchdog.beat("the closing of the program");
    run.finish();
    setCrashReport("the end of the process, after the run\n");
}

TEST(Soak, RandomCommandsKeepTheViewerConsistent) {
    std::string optionProblems;
    const SoakOptions options = soakOptionsFromEnvironment(optionProblems);
    // A malformed option ends the test here, before any seed is run with settings nobody asked
    // for.
    ASSERT_TRUE(optionProblems.empty()) << optionProblems;

    installCrashReport();
    std::set<std::string> commandsRun;
    std::set<std::string> commandsKnown;
    for (const std::uint64_t seed : options.seeds) {
        // Each seed gets its own copy, as soakOneSeed() reads the single seed and not the list.
        SoakOptions one = options;
        one.seed = seed;
        soakOneSeed(one, commandsRun, commandsKnown);
        // A fatal failure in soakOneSeed() leaves only that function, so the test has to look for
        // it itself. Stopping keeps the failing seed's report the last one.
        if (::testing::Test::HasFailure()) return;
    }
    // The fixed seeds are chosen to run every command at least once.
    if (options.fixedSeeds && options.commands >= kDefaultCommands) {
        std::vector<std::string> neverRun;
        // Gives the known names that are not among those run. Both ranges must be sorted alike,
        // which the two sets guarantee.
        std::set_difference(commandsKnown.begin(), commandsKnown.end(), commandsRun.begin(),
                            commandsRun.end(), std::back_inserter(neverRun));
        EXPECT_TRUE(neverRun.empty())
            << "the fixed seeds never ran: " << ::testing::PrintToString(neverRun);
    }
}

}  // namespace
}  // namespace velmora::soak
