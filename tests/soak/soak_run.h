// The soak run of the viewer: one application, random commands from the
// menus and the tool bar, keys, dialogs answered with good and bad values,
// windows opened, arranged and closed while they calculate, and idle time in
// between. soak_actions.cpp holds the commands it chooses from,
// soak_dialog_answers.cpp the dialogs' answers and soak_invariants.cpp what
// must hold after every command.
#pragma once

#include <QPointer>
#include <QSize>
#include <QString>
#include <QTemporaryDir>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/velmora_app.h"
#include "app/velmora_view.h"
#include "dialog_answerer.h"
#include "framework/child_frame.h"
#include "framework/main_frame.h"
#include "framework/scripted_prompts.h"
#include "hang_watchdog.h"
#include "soak_options.h"
#include "soak_random.h"

namespace velmora::soak {

using Violation = std::optional<std::string>;

// Waits for what should happen soon; a bound only against hanging, far above
// what any step needs.
constexpr qint64 kPatienceMs = 10'000;
// Open windows the run keeps to; above it, windows are closed first.
constexpr int kMaxWindows = 4;

// Runs the event loop at level 1, where the idle hook works, for ms.
void runEventLoop(int ms);

std::string text(const QString& string);
std::string sizeText(QSize size);
QString number(double value);

// The command's menu text as the user reads it: without "&" and key.
std::string commandName(int id);

class SoakRun {
public:
    explicit SoakRun(const SoakOptions& options) : options_(options), random_(options.seed) {}

    Violation start();
    // One random command, idle time, the invariants.
    Violation step(int index);
    // The invariants, after the posted commands have run.
    Violation checkInvariants();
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
    std::string summary() const;
    // The names of the commands run, and of all it could choose from.
    void addCommandNames(std::set<std::string>& run, std::set<std::string>& known) const;

private:
    struct Action {
        int id;  // the command number; 0 for keys and window actions
        std::string name;
        std::function<int()> weight;
        std::function<Violation()> run;
    };

    std::vector<Action> actions();
    const Action& chooseAction(const std::vector<Action>& all);
    // How often windows are opened and closed: the run keeps to kMaxWindows.
    int openingWeight(bool newDocument) const;
    int closingWeight() const;
    void note(const std::string& what);

    // The state of the program.
    fw::MainFrame& frame() const { return *app_->mainFrame(); }
    int windowCount() const { return static_cast<int>(frame().childFrames().size()); }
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
    Violation waitForNewWindowReady();
    bool isUnfitted(const fw::ChildFrame* window) const;
    // The active window is about to be fitted to its picture.
    void expectFit();

    SoakOptions options_;
    SoakRandom random_;
    HangWatchdog* watchdog_ = nullptr;
    std::unique_ptr<CVelmoraApp> app_;
    fw::ScriptedPrompts* prompts_ = nullptr;
    std::unique_ptr<DialogAnswerer> answerer_;
    QTemporaryDir files_;
    std::vector<QString> parameterFiles_;
    std::vector<QString> bitmapFiles_;
    int fileNumber_ = 0;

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
    std::size_t refusalMessages_ = 0;
    std::map<std::string, int> counts_;
    std::map<std::string, qint64> milliseconds_;
    int calculationsEnded_ = 0;
    int closedWhileCalculating_ = 0;
};

}  // namespace velmora::soak
