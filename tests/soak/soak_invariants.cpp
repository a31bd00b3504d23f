// What the soak run waits for after every command, and what must hold then.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMenuBar>
#include <algorithm>

#include "framework/document.h"
#include "soak_run.h"
#include "ui/command_ids.h"
#include "ui/view_commands.h"

namespace velmora::soak {

// ---- Idle time and invariants ------------------------------------------------

Violation SoakRun::letIdleRun(int steps) {
    runEventLoop(1);
    QPointer<CVelmoraView> view = activeView();
    if (!view || !view->isCalculating) return std::nullopt;
    const int target = (view->restartPending ? 0 : view->sliceIndex) + 2 * steps;
    QElapsedTimer sinceProgress;
    sinceProgress.start();
    int lastSlice = view->sliceIndex;
    int lastPending = view->restartPending;
    while (view && view == activeView() && view->isCalculating &&
           (view->restartPending || view->sliceIndex < target)) {
        runEventLoop(2);
        if (!view) break;
        if (view->sliceIndex != lastSlice || view->restartPending != lastPending) {
            lastSlice = view->sliceIndex;
            lastPending = view->restartPending;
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
    return std::any_of(unfitted_.begin(), unfitted_.end(),
                       [window](const QPointer<fw::ChildFrame>& each) { return each == window; });
}

void SoakRun::expectFit() {
    fw::ChildFrame* active = frame().activeChildFrame();
    std::erase_if(unfitted_, [active](const QPointer<fw::ChildFrame>& each) {
        return !each || each == active;
    });
    if (active && (active->isMinimized() || active->isMaximized())) unfitted_.emplace_back(active);
}

Violation SoakRun::waitForFrameFit() {
    // A window that is minimized or maximized now may have missed a fit, and
    // its normal size shows again when it is restored.
    for (fw::ChildFrame* window : frame().childFrames())
        if ((window->isMinimized() || window->isMaximized()) && !isUnfitted(window))
            unfitted_.emplace_back(window);
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        // The fit the size change posted runs from the event queue.
        QCoreApplication::sendPostedEvents();
        fw::ChildFrame* window = frame().activeChildFrame();
        if (!window || window->isMinimized() || window->isMaximized() || !window->isVisible())
            return std::nullopt;
        auto* view = dynamic_cast<CVelmoraView*>(window->view());
        if (!view) return "the active window holds no viewer view";
        const QSize picture(view->imageWidth, view->imageHeight);
        if (view->viewReady && view->size() == picture) {
            if (isUnfitted(window)) expectFit();
            return std::nullopt;
        }
        // Activating a window that Tile or Cascade sized does not fit it.
        if (view->viewReady && isUnfitted(window)) return std::nullopt;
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
    if (Violation problem = waitForFrameFit()) return problem;

    fw::MainFrame& main = frame();
    if (!main.isVisible()) return "the main window is hidden";
    const std::vector<fw::ChildFrame*> windows = main.childFrames();

    // The menu bar: the document menu exactly while a window exists.
    bool optionsMenu = false;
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
    if (!windows.empty() && !view) return "windows but no active view";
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
        if (quaternion.checked() != (view->quaternionMode != 0))
            return "the mode check mark says " +
                   std::string(quaternion.checked() ? "quaternion" : "surface") +
                   " but quaternionMode is " + std::to_string(view->quaternionMode);
        // Abort stops a calculation, and a height map that takes long.
        if (abort.enabled() != (view->isCalculating != 0 || view->surfaceBusy()))
            return "Abort is " + std::string(abort.enabled() ? "enabled" : "disabled") +
                   " while isCalculating is " + std::to_string(view->isCalculating) +
                   (view->surfaceBusy() ? " and a height map takes long" : "");
        if (main.commandState(cmd::kJulia).checked() != (view->juliaMode != 0))
            return "Julia check mark";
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
    for (const CVelmoraView* each : views) anyCalculates |= each->isCalculating != 0;
    if (!anyCalculates && anyViewCalculating != 0)
        return "anyViewCalculating is " + std::to_string(anyViewCalculating) +
               " but no view calculates";
    return std::nullopt;
}

// One run on options.seed; adds the names of the commands it ran to

}  // namespace velmora::soak
