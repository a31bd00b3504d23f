// The commands the soak run chooses from, with their weights, and what each
// one does and checks right after it ran.
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTest>
#include <algorithm>

#include "app/main_frame.h"
#include "framework/document.h"
#include "framework/standard_commands.h"
#include "soak_run.h"
#include "ui/command_ids.h"
#include "ui/command_texts.h"
#include "ui/view_commands.h"

namespace velmora::soak {

namespace {

// The table loop in actions() passes over these ids because each gets its own add() there, with
// its own weight and run function. An id taken off this list would go in twice, its weights would
// add up, and one of its two entries would treat it as a plain field command.
bool hasActionOfItsOwn(int id) {
    for (const int own : {cmd::kJulia, cmd::kParametersDialog, cmd::kColorsDialog,
                          cmd::kSurfaceParameters, cmd::kParameterStatus, cmd::kSetWindowPosition})
        if (id == own) return true;
    return false;
}

// The commands of the XY Size menu: the window takes the new picture size.
bool setsPictureSize(int id) {
    // The popup is found by its title, so the text here has to match the menu's exactly. With no
    // popup of that title the answer is false for every id, and fieldCommand() would then expect
    // no fit after a size change.
    for (const fw::MenuPopup& popup : menuWithDocument())
        if (std::string_view(popup.title) == "XY Size")
            return std::find(popup.commands.begin(), popup.commands.end(), id) !=
                   popup.commands.end();
    return false;
}

}  // namespace

// ---- Choosing a command ----------------------------------------------------

std::vector<SoakRun::Action> SoakRun::actions() {
    // Weight and run are stored as functions, not results: chooseAction() asks for the weights at
    // each pick, so they follow the number of windows open at that moment.
    std::vector<Action> all;
    // A command left out by VELMORA_SOAK_SKIP is never chosen.
    const auto add = [&](int id, std::string name, std::function<int()> weight,
                         std::function<Violation()> run) {
        // Actions without a command number are added under id 0, so a 0 in the skipped list leaves
        // all of those out together.
        if (std::find(options_.skipped.begin(), options_.skipped.end(), id) !=
            options_.skipped.end())
            return;
        all.push_back({id, std::move(name), std::move(weight), std::move(run)});
    };
    // Weight 0 means never picked, and several run functions lean on that: arrowKeys(),
    // closeDocument() and loadParameterFile() use the active view without testing it for null. The
    // inner function copies the weight because it is called long after this helper has returned.
    const auto withWindow = [this](int weight) {
        return [this, weight] { return windowCount() > 0 ? weight : 0; };
    };
    const auto always = [](int weight) { return [weight] { return weight; }; };

    // The commands that change the view's fields, from the command table;
    // the dialog and window commands have actions of their own below.
    for (const ViewCommand& entry : viewCommands()) {
        if (hasActionOfItsOwn(entry.id)) continue;
        // This is the weight before doubling: with a window open the entry counts twice, without
        // one it counts 1. Drawing the quaternion thus weighs 28 against 10 for the arrow keys,
        // and 1 when no window is open.
        int weight = 1;
        if (entry.id == cmd::kDrawQuaternion) weight = 14;
        if (entry.id == cmd::kDrawSurfacePlot) weight = 6;
        if (entry.id == cmd::kAbort) weight = 5;
        if (entry.id == cmd::kSurfaceWithQuaternion || entry.id == cmd::kHighlightsOnTop)
            weight = 2;
        // The test is on the range of numbers, so a command whose id falls between these two gets
        // weight 3 as well. Being last, it also wins over the weights set above.
        if (entry.id >= cmd::kPlusMagnification && entry.id <= cmd::kMinusClipping) weight = 3;
        // A copy of the number, since the functions stored below outlive this pass of the loop.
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
    add(cmd::kAppAbout, commandName(cmd::kAppAbout), always(1),
        [this] { return dialogCommand(cmd::kAppAbout); });
    // Id 0 marks an action that has no single command behind it, here a burst of key presses.
    add(0, "arrow keys", withWindow(10), [this] { return arrowKeys(); });
    add(cmd::kSetWindowPosition, commandName(cmd::kSetWindowPosition), withWindow(2),
        [this] { return command(cmd::kSetWindowPosition); });

    // Windows.
    add(
        cmd::kFileNew, commandName(cmd::kFileNew), [this] { return openingWeight(true); },
        [this] { return newDocument(cmd::kFileNew); });
    // openingWeight() alone would still give 5 with no window open, but a second window needs a
    // first one to copy from, so the weight is forced to 0 then.
    add(
        cmd::kWindowNew, commandName(cmd::kWindowNew),
        [this] { return windowCount() > 0 ? openingWeight(false) : 0; },
        [this] { return newDocument(cmd::kWindowNew); });
    add(
        cmd::kFileClose, commandName(cmd::kFileClose), [this] { return closingWeight(); },
        [this] { return closeDocument(); });
    add(
        0, "close box", [this] { return closingWeight(); }, [this] { return closeOneWindow(); });
    // At least two windows are needed for a change of the active one to be possible.
    add(
        0, "activate window", [this] { return windowCount() > 1 ? 6 : 0; },
        [this] { return activateWindow(); });
    add(0, "minimize/maximize/restore", withWindow(2), [this] { return changeWindowState(); });
    for (const int id : {cmd::kWindowCascade, cmd::kWindowTile})
        add(id, commandName(id), withWindow(2), [this, id] { return arrangeWindows(id); });
    add(cmd::kWindowArrange, commandName(cmd::kWindowArrange), withWindow(1),
        [this] { return command(cmd::kWindowArrange); });
    for (const int id : {cmd::kViewToolBar, cmd::kViewStatusBar})
        add(id, commandName(id), always(1), [this, id] { return command(id); });

    // Files.
    add(cmd::kSaveParameterFile, commandName(cmd::kSaveParameterFile), withWindow(1),
        [this] { return saveParameterFile(); });
    // loadParameterFile() draws an index below the number of saved files, so it must not be picked
    // before a first file has been saved.
    add(
        cmd::kLoadParameterFile, commandName(cmd::kLoadParameterFile),
        [this] { return windowCount() > 0 && !parameterFiles_.empty() ? 1 : 0; },
        [this] { return loadParameterFile(); });
    add(cmd::kFileSaveAs, commandName(cmd::kFileSaveAs), withWindow(1),
        [this] { return saveBitmap(); });
    add(cmd::kExportBoundaryMesh, commandName(cmd::kExportBoundaryMesh), withWindow(1),
        [this] { return exportBoundaryMesh(); });
    add(
        cmd::kFileOpen, commandName(cmd::kFileOpen),
        [this] { return windowCount() < kMaxWindows ? 1 : 0; }, [this] { return openFile(false); });
    // openFile(true) reads the first recent entry, which exists only while the list is not empty.
    add(
        cmd::kRecentFileFirst, commandName(cmd::kRecentFileFirst),
        [this] { return windowCount() < kMaxWindows && !app_->recentFiles().isEmpty() ? 1 : 0; },
        [this] { return openFile(true); });
    return all;
}

// Used by File New and Window New. From one window up to one below the limit the two weigh 5 each,
// together 10, against 6 for the two closing actions, so the number of windows tends to grow; at
// the limit both drop to 0 and only closing is left to these four.
int SoakRun::openingWeight(bool newDocument) const {
    if (windowCount() == 0 && newDocument) return 60;  // back to work at once
    return windowCount() < kMaxWindows ? 5 : 0;
}

// Counts for both the Close command and the close box, so the pull back from above the limit is 60
// in all, and the usual one 6.
int SoakRun::closingWeight() const {
    if (windowCount() > kMaxWindows) return 30;  // back under the limit soon
    return windowCount() > 0 ? 3 : 0;
}

// Picks an action with a chance in proportion to its weight. The result refers into the given
// list, which must therefore outlive it.
const SoakRun::Action& SoakRun::chooseAction(const std::vector<Action>& all) {
    std::vector<int> weights;
    int total = 0;
    for (const Action& action : all) {
        // Each weight is asked for once and kept, so that the sum and the walk below work with the
        // same numbers.
        weights.push_back(action.weight());
        total += weights.back();
    }
    int pick = static_cast<int>(random_.below(static_cast<std::uint64_t>(total)));
    // Takes each weight off the pick until it falls inside one. With weights 2, 0, 3 the total is
    // 5; a pick of 3 is not below 2, becomes 1, is not below 0, stays 1, and is below 3: the third
    // action. An entry of weight 0 can't match, as the pick never goes negative.
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (pick < weights[i]) return all[i];
        pick -= weights[i];
    }
    // Not reached by a pick below the total; it gives the function a result on every path.
    return all.back();
}
// ---- The commands ----------------------------------------------------------

Violation SoakRun::command(int id) {
    // Noted before sending, so that the command is on record even if sending it never returns.
    note(commandName(id) + " (" + std::to_string(id) + ")");
    if (id == cmd::kSetWindowPosition) expectFit();
    frame().sendCommand(id);
    return std::nullopt;
}

// Sends a command that works on the active view and checks the view's fields right afterwards. The
// result is empty when all went well, otherwise the text of what went wrong.
Violation SoakRun::fieldCommand(int id) {
    const QPointer<CVelmoraView> view = activeView();
    // Read before the command is sent, because the command may change it: Abort is judged by the
    // state it met, not the one it left.
    const bool wasCalculating = view && view->isCalculating;
    note(commandName(id) + " (" + std::to_string(id) + ")" +
         (wasCalculating ? " while calculating" : ""));
    if (setsPictureSize(id)) expectFit();
    const bool handled = frame().sendCommand(id);
    // Null when there was no window to begin with, and also when the view was destroyed during the
    // command, since a QPointer clears itself. In both cases the fields below can't be read.
    if (!view) {
        if (handled) return "a view command ran without a window";
        return std::nullopt;
    }
    // Abort is the one command here that may go unhandled: it must run exactly when the view was
    // calculating. Only the request to stop is checked, as the calculation need not have ended
    // yet.
    if (id == cmd::kAbort) {
        if (handled != wasCalculating)
            return "Abort ran " + std::string(handled ? "" : "not ") + "although the view was " +
                   (wasCalculating ? "" : "not ") + "calculating";
        if (handled && !view->stopRequested) return "Abort did not ask the calculation to stop";
        return std::nullopt;
    }
    if (!handled) return "the active view did not handle the command";
    // The calculation has to be still under way when the command returns, so both fields must be
    // set at this point.
    if (id == cmd::kDrawQuaternion && !(view->isCalculating && view->quaternionMode))
        return "Draw3D Quaternion did not start a calculation";
    if (id == cmd::kDrawSurfacePlot && view->quaternionMode) return "still in quaternion mode";
    return std::nullopt;
}

Violation SoakRun::arrowKeys() {
    const QPointer<CVelmoraView> view = activeView();
    // The last key is no arrow; it is pressed among the others and must not upset the view either.
    static constexpr Qt::Key kKeys[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right,
                                        Qt::Key_A};
    std::string keys;
    const int count = random_.between(1, 6);
    // All keys are drawn before the first is pressed, so that the note holds the whole sequence,
    // as Qt's key numbers.
    std::vector<Qt::Key> chosen;
    for (int i = 0; i < count; ++i) {
        chosen.push_back(random_.pick(std::span<const Qt::Key>(kKeys)));
        keys += std::to_string(static_cast<int>(chosen.back())) + " ";
    }
    note("keys " + keys + (view->isCalculating ? "while calculating" : ""));
    for (const Qt::Key key : chosen) {
        // Tested before each press, because handling the previous key could have destroyed the
        // view.
        if (!view) return "the view went away while keys were pressed";
        QTest::keyClick(view.data(), key);
    }
    return std::nullopt;
}

Violation SoakRun::newDocument(int id) {
    // New and New Window share this check: either must add exactly one window, and the count is
    // compared before the event loop runs again.
    const int before = windowCount();
    note(commandName(id) + " (" + std::to_string(id) + ") with " + std::to_string(before) +
         " windows");
    if (!frame().sendCommand(id)) return "not handled";
    if (windowCount() != before + 1)
        return "now " + std::to_string(windowCount()) + " windows, expected " +
               std::to_string(before + 1);
    return waitForNewWindowReady();
}

// The new window must become ready: its initial update follows its first
// show.
Violation SoakRun::waitForNewWindowReady() {
    QElapsedTimer clock;
    clock.start();
    // The active view is looked up afresh in each round, since events handled in between may
    // change it.
    while (!(activeView() && activeView()->viewReady) && clock.elapsed() < kPatienceMs)
        runEventLoop(2);
    // The view is tested again rather than the clock, so a window that became ready in the very
    // last round still passes.
    if (!activeView() || !activeView()->viewReady)
        return "the new window never got its initial update";
    return std::nullopt;
}

Violation SoakRun::closeDocument() {
    const QPointer<CVelmoraView> view = activeView();
    const int before = windowCount();
    // Close takes all windows of the active view's document with it: with three windows open, two
    // of them on this document, one must remain. These numbers are gathered first because the
    // views may be gone afterwards.
    const int ofDocument = static_cast<int>(view->GetDocument()->views().size());
    int calculating = 0;
    // The document lists its views by their base class, so the cast picks out those that have a
    // calculation to ask about.
    for (fw::View* other : view->GetDocument()->views())
        if (auto* ours = dynamic_cast<CVelmoraView*>(other); ours && ours->isCalculating)
            ++calculating;
    closedWhileCalculating_ += calculating;
    note("Close (57602): document with " + std::to_string(ofDocument) + " of " +
         std::to_string(before) + " windows, " + std::to_string(calculating) + " calculating");
    if (!frame().sendCommand(cmd::kFileClose)) return "not handled";
    if (windowCount() != before - ofDocument)
        return "now " + std::to_string(windowCount()) + " windows, expected " +
               std::to_string(before - ofDocument);
    return checkFlagAfterClose(calculating > 0);
}

Violation SoakRun::checkFlagAfterClose(bool closedCalculating) {
    // Checked at once: idle time could let another calculation end and
    // clear the flag, which would hide a flag the closing left set.
    if (!closedCalculating) return std::nullopt;
    // The flag is shared by all views, so it may rightly stay set while a remaining view
    // calculates. Only when none does must it be 0: closing one of two calculating windows proves
    // nothing, closing the second does.
    for (const CVelmoraView* view : allViews())
        if (view->isCalculating) return std::nullopt;
    if (anyViewCalculating != 0) return "closing a calculating window left anyViewCalculating set";
    return std::nullopt;
}

Violation SoakRun::closeOneWindow() {
    // Unlike closeDocument(), this takes away one window even if its document has others, so the
    // count must fall by exactly 1.
    fw::ChildFrame* window = randomWindow();
    const int before = windowCount();
    auto* view = dynamic_cast<CVelmoraView*>(window->view());
    // Title, view and state are all read before close(), after which the window may no longer
    // exist.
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
    // The choice may fall on the window that is already active; it must then simply stay so.
    fw::ChildFrame* window = randomWindow();
    note("activate \"" + text(window->windowTitle()) + "\"");
    frame().activateChildFrame(window);
    if (frame().activeChildFrame() != window) return "the window did not become active";
    return std::nullopt;
}

Violation SoakRun::changeWindowState() {
    fw::ChildFrame* window = randomWindow();
    const int choice = static_cast<int>(random_.below(4));
    // Indexed by the choice: 2 and 3 both restore, so that restoring comes up as often as
    // minimizing and maximizing together.
    static constexpr const char* kNames[] = {"minimize", "maximize", "restore", "restore"};
    note(std::string(kNames[choice]) + " \"" + text(window->windowTitle()) + "\"");
    // Has to be worked out before showNormal(), which ends the maximized state it asks about.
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
    note(commandName(id) + " (" + std::to_string(id) + ") of " + std::to_string(windowCount()) +
         " windows");
    frame().sendCommand(id);
    // Each resized window posts the frame fit, which fits the active one.
    unfitted_.clear();
    // The list is built anew, dropping what an earlier command left in it. Of three windows the
    // two inactive ones go in.
    for (fw::ChildFrame* window : frame().childFrames())
        if (window != frame().activeChildFrame()) unfitted_.emplace_back(window);
    return std::nullopt;
}

Violation SoakRun::saveParameterFile() {
    // The counter is shared with the picture and mesh files, so each save gets a new name and the
    // check below can't be satisfied by a file from an earlier save.
    const QString path = files_.filePath(QStringLiteral("params%1.vlm").arg(++fileNumber_));
    note("Save Parameter File (32800) to " + text(path));
    if (Violation violation = withSaveAnswer(cmd::kSaveParameterFile, path)) return violation;
    if (!QFileInfo::exists(path)) return "no file was written";
    // Added only once the file is known to exist, so loadParameterFile() chooses among files that
    // were really written.
    parameterFiles_.push_back(path);
    return std::nullopt;
}

Violation SoakRun::loadParameterFile() {
    const QString path = parameterFiles_[random_.below(parameterFiles_.size())];
    const QPointer<CVelmoraView> view = activeView();
    note("Load Parameter File (32799) from " + text(path) +
         (view->isCalculating ? " while calculating" : ""));
    return withOpenAnswer(cmd::kLoadParameterFile, path);
}

Violation SoakRun::saveBitmap() {
    const QString path = files_.filePath(QStringLiteral("picture%1.bmp").arg(++fileNumber_));
    note("Save Bitmap As (57604) to " + text(path));
    if (Violation violation = withSaveAnswer(cmd::kFileSaveAs, path)) return violation;
    // Kept without looking for the file; openFile() later draws from this list and allows for a
    // file that is gone.
    bitmapFiles_.push_back(path);
    return std::nullopt;
}

Violation SoakRun::exportBoundaryMesh() {
    const QString size = QString::number(random_.between(2, 12));
    DialogAnswer answer;
    answer.typed = {{1000, size}};
    // A lattice of 1 must be refused. The answer then either types the good size, 2 or more, and
    // presses OK again, or leaves the corrections empty, which means Cancel.
    if (random_.chance(20)) {
        answer.typed[0].second = QStringLiteral("1");
        answer.expectRefusal = true;
        if (random_.chance(50)) answer.corrections = {{1000, size}};
    } else {
        answer.pressOk = !random_.chance(20);
    }
    // True when the dialog ends with OK, the only case in which a file name is asked for. Typing 1
    // and correcting it to 7 gives true, typing 1 without a correction false; without a refusal
    // the button pressed decides.
    const bool accepts = answer.expectRefusal ? !answer.corrections.empty() : answer.pressOk;
    const QString path = files_.filePath(QStringLiteral("boundary%1.stl").arg(++fileNumber_));
    note("Export Boundary Mesh (32832): lattice " + text(answer.typed[0].second) +
         (answer.expectRefusal ? (accepts ? ", corrected to " + text(size) : ", then Cancel")
                               : (accepts ? "" : ", Cancel")) +
         (accepts ? " to " + text(path) : std::string()));

    // The prompts keep their requests and messages from earlier commands, so the checks below
    // compare sizes before and after.
    const std::size_t requestsBefore = prompts_->saveRequests().size();
    // The file name and the dialog's answer must both be in place before the command is sent,
    // since the dialog runs its own event loop inside that call.
    if (accepts) prompts_->answerSave(path);
    answerer_->arm(answer);
    const std::size_t messagesBefore = prompts_->messages().size();
    frame().sendCommand(cmd::kExportBoundaryMesh);
    // The mesh is made on a thread of its own; what it ends with comes from
    // the event queue.
    const auto& exports = dynamic_cast<CMainFrame&>(frame()).meshExports();
    QElapsedTimer clock;
    clock.start();
    while (exports.running() > 0 && clock.elapsed() < kPatienceMs) runEventLoop(2);
    if (exports.running() > 0) return std::string("the boundary mesh export never ended");
    const DialogReport report = answerer_->disarm();
    refusalMessages_ += static_cast<std::size_t>(report.refusalMessages);
    if (!report.seen) return std::string("no dialog opened");
    if (!report.problem.isEmpty())
        return "dialog \"" + text(report.caption) + "\": " + text(report.problem);
    // Exactly one request after OK and none after Cancel; a second prompt counts as wrong too.
    if (prompts_->saveRequests().size() != requestsBefore + (accepts ? 1 : 0))
        return accepts ? "no file name was asked for" : "a file name was asked for after Cancel";
    // A mesh without triangles (a small lattice) is written and said; a
    // window floats cannot carry is refused without a file.
    const QString shown = prompts_->messages().size() > messagesBefore + report.refusalMessages
                              ? prompts_->messages().back().text
                              : QString();
    // Messages from the refused OK are set aside first: after one refusal, two new messages mean
    // that the last came from the export itself. If it said nothing, the text is empty and neither
    // prefix matches.
    const bool empty = shown.startsWith("The boundary mesh \"" + path + "\" is empty: ");
    const bool refused = shown.startsWith(
        "The boundary mesh's window is too small or too large for float coordinates");
    // Only these two notices are allowed here; any other text leaves the permission off.
    messagesAllowed_ = empty || refused;
    if (accepts && !refused && !QFileInfo::exists(path)) return "no boundary mesh file was written";
    return std::nullopt;
}

Violation SoakRun::openFile(bool recent) {
    // Opening a file that is gone (a recent file never saved) tells the user.
    messagesAllowed_ = true;
    // A cancelled or failed opening adds no window and is fine, so the checks at the end accept no
    // new window or one.
    const int before = windowCount();
    if (recent) {
        // The name is taken before the command is sent, as opening a file may reorder the list.
        note("Recent File 1 (57616): " + text(app_->recentFiles().entries().front()));
        frame().sendCommand(cmd::kRecentFileFirst);
    } else {
        // Left empty, it stands for Cancel in the file prompt, which is also the only choice
        // before a first bitmap has been saved.
        std::optional<QString> path;
        if (!bitmapFiles_.empty() && random_.chance(80))
            path = bitmapFiles_[random_.below(bitmapFiles_.size())];
        note("Open (57601): " + (path ? text(*path) : std::string("Cancel")));
        if (Violation violation = withOpenAnswer(cmd::kFileOpen, path)) return violation;
    }
    if (windowCount() > before + 1) return "more than one window opened";
    if (windowCount() == before + 1) return waitForNewWindowReady();
    return std::nullopt;
}

Violation SoakRun::withSaveAnswer(int id, const QString& path) {
    const std::size_t before = prompts_->saveRequests().size();
    // The prompt comes up while the command is being sent, so its answer has to be given first.
    // The request count must then have grown by exactly one.
    prompts_->answerSave(path);
    frame().sendCommand(id);
    if (prompts_->saveRequests().size() != before + 1) return "no file name was asked for";
    return std::nullopt;
}

Violation SoakRun::withOpenAnswer(int id, const std::optional<QString>& path) {
    const std::size_t before = prompts_->openRequests().size();
    prompts_->answerOpen(path);
    frame().sendCommand(id);
    // Cancelling counts as a request as well, so an empty path must also raise the number by one.
    if (prompts_->openRequests().size() != before + 1) return "no file name was asked for";
    return std::nullopt;
}

}  // namespace velmora::soak
