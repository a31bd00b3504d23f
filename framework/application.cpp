/*
 * Ties the program together: it owns the prompts, the idle hook, the document templates and the
 * main frame, and runs the Qt event loop between InitInstance and ExitInstance. Menu commands
 * arrive through the tables registered in the constructor. File opening from the dialog, the
 * recent list and the command line goes through OpenDocumentFile, while a new document is the
 * first template opened with an empty path. The recent list is written back after changes made
 * here and once more at exit.
 */
#include "framework/application.h"

#include <QApplication>
#include <QSettings>

#include "framework/child_frame.h"
#include "framework/dialog_owner.h"
#include "framework/doc_template.h"
#include "framework/document.h"
#include "framework/file_filter.h"
#include "framework/idle_hook.h"
#include "framework/main_frame.h"
#include "framework/qt_prompts.h"
#include "framework/standard_commands.h"

namespace velmora::fw {

namespace {

Application* theApplication = nullptr;

}  // namespace

Application::Application(const QString& appName) : appName_(appName) {
    theApplication = this;
    QCoreApplication::setApplicationName(appName);
    prompts_ = std::make_unique<QtPrompts>(appName, [] { return dialogOwner(); });
    idleHook_ = std::make_unique<IdleHook>([this](long count) { return OnIdle(count); });

    static constexpr CommandEntry<Application> kCommands[] = {
        {cmd::kFileNew, &Application::OnFileNew},
        {cmd::kFileOpen, &Application::OnFileOpen},
        {cmd::kAppExit, &Application::OnAppExit},
    };
    static constexpr CommandRangeEntry<Application> kRanges[] = {
        {cmd::kRecentFileFirst, cmd::kRecentFileLast, &Application::OnFileMruFile},
    };
    static constexpr UpdateEntry<Application> kUpdates[] = {
        {cmd::kRecentFileFirst, &Application::OnUpdateRecentFileMenu},
    };
    addCommands(this, kCommands);
    addCommandRanges(this, kRanges);
    addUpdateHandlers(this, kUpdates);
}

Application::~Application() {
    // The hook's callback captures this and reaches mainFrame_, so it goes before the frame does.
    idleHook_.reset();
    mainFrame_.reset();
    templates_.clear();
    // A later Application may have taken the pointer over; then it stays.
    if (theApplication == this) theApplication = nullptr;
}

Application* Application::instance() { return theApplication; }

int Application::run() {
    if (!InitInstance()) {
        // The exit steps run even when the start failed, and the status is then 1 whatever they
        // return.
        ExitInstance();
        return 1;
    }
    const int status = QApplication::exec();
    const int exitStatus = ExitInstance();
    // A nonzero status from the event loop wins; ExitInstance's value counts only after a loop
    // that ended with 0.
    return status != 0 ? status : exitStatus;
}

bool Application::InitInstance() { return true; }

int Application::ExitInstance() {
    saveRecentFiles();
    mainFrame_.reset();
    return 0;
}

bool Application::OnIdle(long count) {
    // Updates once per idle period, at the first count, and only while a main frame exists.
    if (count <= 0 && mainFrame_) mainFrame_->idleUpdate();
    return false;
}

void Application::SetRegistryKey(const QString& organisation) {
    // A default-constructed QSettings finds its store by organisation and application name, so
    // this has to come before LoadStdProfileSettings.
    QCoreApplication::setOrganizationName(organisation);
}

void Application::LoadStdProfileSettings(int maxRecentFiles) {
    recentFiles_ = RecentFileList(maxRecentFiles);
    // From here on saveRecentFiles writes; before this it returns early, so an unloaded, empty
    // list cannot replace the stored one.
    recentFilesStored_ = true;
    QSettings settings;
    recentFiles_.load(settings);
}

void Application::AddToRecentFileList(const QString& path) {
    recentFiles_.add(path);
    saveRecentFiles();
}

void Application::AddDocTemplate(std::unique_ptr<DocTemplate> docTemplate) {
    templates_.push_back(std::move(docTemplate));
}

Document* Application::OpenDocumentFile(const QString& path) {
    if (templates_.empty()) return nullptr;
    // A document that is already open is brought to the front through its first frame instead of
    // being loaded a second time.
    for (const auto& docTemplate : templates_)
        if (Document* doc = docTemplate->findDocument(path)) {
            const std::vector<ChildFrame*> frames = doc->frames();
            if (mainFrame_ && !frames.empty()) mainFrame_->activateChildFrame(frames.front());
            return doc;
        }
    // A path no template has open goes to the first template, whatever its extension.
    return templates_.front()->OpenDocumentFile(path);
}

bool Application::ProcessShellCommand(const QStringList& arguments) {
    // Only the first argument without a leading dash is opened: "-a one two" opens "one" and
    // ignores "two". With no such argument a new document is made.
    for (const QString& argument : arguments)
        if (!argument.startsWith(u'-')) return OpenDocumentFile(argument) != nullptr;
    if (templates_.empty()) return false;
    return templates_.front()->OpenDocumentFile(QString()) != nullptr;
}

bool Application::SaveAllModified() {
    // Stops at the first template that returns false, so later ones are not asked.
    for (const auto& docTemplate : templates_)
        if (!docTemplate->SaveAllModified()) return false;
    return true;
}

void Application::CloseAllDocuments() {
    for (const auto& docTemplate : templates_) docTemplate->CloseAllDocuments();
}

void Application::setMainFrame(std::unique_ptr<MainFrame> frame) { mainFrame_ = std::move(frame); }

void Application::setPrompts(std::unique_ptr<Prompts> prompts) { prompts_ = std::move(prompts); }

void Application::OnFileNew() {
    if (!templates_.empty()) templates_.front()->OpenDocumentFile(QString());
}

void Application::OnFileOpen() {
    FileDialogRequest request;
    request.filter = openFilter();
    request.mustExist = true;
    const std::optional<QString> path = prompts_->openFileName(request);
    // No path or an empty one means nothing was chosen, and nothing is opened.
    if (path && !path->isEmpty()) OpenDocumentFile(*path);
}

void Application::OnFileMruFile(int id) {
    // Menu ids run in list order, so kRecentFileFirst + 2 is entry 2; an id past the current
    // entries is ignored.
    const int index = id - cmd::kRecentFileFirst;
    if (index < 0 || index >= recentFiles_.size()) return;
    const QString path = recentFiles_.entries()[index];
    if (!OpenDocumentFile(path)) {
        // An entry that no longer opens is dropped, and the shorter list is stored at once.
        recentFiles_.remove(index);
        saveRecentFiles();
    }
}

void Application::OnAppExit() {
    if (mainFrame_) mainFrame_->close();
}

void Application::OnUpdateRecentFileMenu(CommandState& state) {
    state.Enable(!recentFiles_.isEmpty());
}

void Application::saveRecentFiles() const {
    if (!recentFilesStored_) return;
    QSettings settings;
    recentFiles_.save(settings);
}

QString Application::openFilter() const {
    // One pair per template in the order they were added, then the all-files pair and a closing
    // bar.
    QString filter;
    for (const auto& docTemplate : templates_)
        filter +=
            documentFilterPair(docTemplate->strings().filterName, docTemplate->strings().filterExt);
    return filter + allFilesFilterPair() + u'|';
}

}  // namespace velmora::fw
