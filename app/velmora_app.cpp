#include "app/velmora_app.h"

#include <QTimer>
#include <memory>

#include "app/about_dialog.h"
#include "app/main_frame.h"
#include "app/velmora_doc.h"
#include "app/velmora_view.h"
#include "app/viewer_command_line.h"
#include "common/output_file.h"
#include "fractal/view_state.h"
#include "fractal/worker_pool.h"
#include "framework/doc_template.h"
#include "framework/standard_commands.h"
#include "jobs/background_step.h"
#include "ui/command_ids.h"
#include "ui/tool_bar_pictures.h"

namespace velmora {

namespace {

// A tenth of the window thread's weight in the kernel's fair scheduler.
constexpr int kBackgroundThreadsNice = 10;

// The document type's texts: window title, document name, New-dialog name,
// filter, extension, file type id and name.
const QString kDocTemplate = QStringLiteral(
    "\nVelmor\nVelmor Document\nBMP Files (*.bmp)\n.bmp\nBmpFileType\nVelmor File Type");

bool activeViewCalculates(const CMainFrame& frame) {
    const auto* view = dynamic_cast<const CVelmoraView*>(frame.activeView());
    return view && view->isCalculating;
}

}  // namespace

CVelmoraApp::CVelmoraApp() : fw::Application(QStringLiteral("Velmora")) {
    static const fw::CommandEntry<CVelmoraApp> kCommands[] = {
        {cmd::kAppAbout, &CVelmoraApp::OnAppAbout},
    };
    addCommands(this, kCommands);
}

void lowerBackgroundWorkPriority() { lowerStartedThreadsPriority(kBackgroundThreadsNice); }

bool CVelmoraApp::InitInstance() {
    // A FIFO or a device as a save target would hold the window in its open
    // until something reads it: the viewer writes regular files only.
    writeRegularFilesOnly(true);
    SetRegistryKey(QStringLiteral("Local AppWizard-Generated Applications"));
    LoadStdProfileSettings(4);
    AddDocTemplate(std::make_unique<fw::DocTemplate>(
        fw::DocTemplateStrings::parse(kDocTemplate), [] { return new CVelmoraDoc; },
        [] { return new CVelmoraView; }, documentIcon()));
    setMainFrame(std::make_unique<CMainFrame>());
    // A parameter file is not the document: the window starts on a new one
    // and loads it.
    QStringList documentArguments = arguments_;
    startupParameterFile_.clear();
    if (!arguments_.isEmpty() && isParameterFileName(arguments_.front())) {
        startupParameterFile_ = arguments_.front();
        documentArguments.clear();
    }
    if (!ProcessShellCommand(documentArguments)) return false;
    mainFrame()->show();
    return true;
}

void CVelmoraApp::loadStartupParameterFile() {
    if (startupParameterFile_.isEmpty()) return;
    auto* frame = dynamic_cast<CMainFrame*>(mainFrame());
    auto* view = frame ? dynamic_cast<CVelmoraView*>(frame->activeView()) : nullptr;
    if (!view || !view->viewReady) return;
    const QString path = startupParameterFile_;
    startupParameterFile_.clear();
    // From the event loop as a command runs, not from inside the idle call,
    // where the message of a file that cannot be read could not run its own
    // event loop.
    QTimer::singleShot(0, view, [view, path] { view->loadParameterFileFrom(path); });
}

bool CVelmoraApp::OnIdle(long count) {
    fw::Application::OnIdle(count);
    loadStartupParameterFile();
    if (auto* frame = dynamic_cast<CMainFrame*>(mainFrame())) {
        const bool wasCalculating = activeViewCalculates(*frame);
        {
            const CVelmoraView::StepsFromIdleTime fromIdleTime;
            frame->sendCommand(cmd::kCalculationStep);
        }
        // The step that ends the calculation grays Abort at once: the
        // repaint it asks for is no event that would bring another idle
        // pass, so the button would stay until the next mouse move.
        if (wasCalculating && !activeViewCalculates(*frame)) frame->updateToolBarStates();
        // The end of a calculation shows at once, not at the repaint pace.
        frame->releaseRepaints();
    }
    // While a step is scanned on the worker threads the idle time waits for
    // events; the one the step posts when it is done brings the next pass.
    return anyViewCalculating != 0 && backgroundStepsRunning() == 0;
}

void CVelmoraApp::OnAppAbout() {
    CAboutDlg about;
    about.exec();
}

}  // namespace velmora
