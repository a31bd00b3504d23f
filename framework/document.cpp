/*
 * Keeps a document, its views and its template in step, from the first view to deletion. Views
 * hold a pointer back to the document, so AddView and RemoveView change both sides together, and
 * losing the last view normally closes the document. Closing runs once, guarded by closing_, and
 * leaves the deletion to the event loop. Saving goes through DoSave, which settles the path, calls
 * OnSaveDocument and adopts the path only when that succeeds.
 */
#include "framework/document.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "framework/application.h"
#include "framework/child_frame.h"
#include "framework/doc_template.h"
#include "framework/main_frame.h"
#include "framework/prompts.h"
#include "framework/standard_commands.h"
#include "framework/view.h"

namespace velmora::fw {

namespace {

void tellUser(const QString& text) {
    if (Application* app = Application::instance())
        app->prompts().messageBox(text, MessageIcon::Warning);
}

QString fileProblem(const QString& what, const QString& path, const QString& reason) {
    return what + u' ' + QDir::toNativeSeparators(path) + QStringLiteral(".\n") + reason;
}

}  // namespace

Document::Document() {
    static constexpr CommandEntry<Document> kCommands[] = {
        {cmd::kFileClose, &Document::OnFileClose},
        {cmd::kFileSave, &Document::OnFileSave},
        {cmd::kFileSaveAs, &Document::OnFileSaveAs},
    };
    addCommands(this, kCommands);
}

Document::~Document() {
    // Views may outlive the document and must not keep a dangling pointer. A template being
    // destroyed has cleared template_ beforehand, so it is not called back.
    for (View* view : views_) view->document_ = nullptr;
    if (template_) template_->RemoveDocument(this);
}

void Document::SetTitle(const QString& title) {
    title_ = title;
    for (ChildFrame* frame : frames()) frame->updateCaption();
    updateMainTitle();
}

void Document::SetPathName(const QString& path, bool addToRecentFiles) {
    const QFileInfo info(path);
    // Stored absolute because DocTemplate::findDocument compares against an absolute path.
    pathName_ = info.absoluteFilePath();
    SetTitle(info.fileName());
    if (addToRecentFiles)
        if (Application* app = Application::instance()) app->AddToRecentFileList(pathName_);
}

std::vector<ChildFrame*> Document::frames() const {
    std::vector<ChildFrame*> result;
    // A view without a parent frame is left out, so there can be fewer frames than views.
    for (View* view : views_)
        if (ChildFrame* frame = view->GetParentFrame()) result.push_back(frame);
    return result;
}

void Document::AddView(View* view) {
    if (view->document_ == this) return;
    // A view belongs to one document at a time. If it was the last view of its former document,
    // this can close that one.
    if (view->document_) view->document_->RemoveView(view);
    views_.push_back(view);
    view->document_ = this;
    updateFrameCounts();
}

void Document::RemoveView(View* view) {
    auto it = std::find(views_.begin(), views_.end(), view);
    if (it == views_.end()) return;
    views_.erase(it);
    view->document_ = nullptr;
    updateFrameCounts();
    // autoDelete_ is false while the template builds the first window, so a failure there leaves
    // the deletion to the template. closing_ keeps a close under way from starting again.
    if (views_.empty() && autoDelete_ && !closing_) OnCloseDocument();
}

void Document::UpdateAllViews(View* sender, long hint) {
    // A view may go while others are notified; each is looked up again.
    const std::vector<View*> views = views_;
    for (View* view : views) {
        if (view == sender) continue;
        if (std::find(views_.begin(), views_.end(), view) == views_.end()) continue;
        view->OnUpdate(sender, hint);
    }
}

bool Document::OnNewDocument() {
    SetModifiedFlag(false);
    return true;
}

bool Document::OnOpenDocument(const QString& path) {
    QFile file(path);
    // A folder gets a reason of its own, since the file is not opened then and has no error to
    // report.
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly)) {
        const QString reason =
            QFileInfo(path).isDir() ? QStringLiteral("It is a folder.") : file.errorString();
        tellUser(fileProblem(QStringLiteral("Cannot open"), path, reason));
        return false;
    }
    SetModifiedFlag(false);
    return true;
}

bool Document::OnSaveDocument(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        tellUser(fileProblem(QStringLiteral("Cannot save"), path, file.errorString()));
        return false;
    }
    SetModifiedFlag(false);
    return true;
}

void Document::OnCloseDocument() {
    if (closing_) return;
    // Set before the frames close, since views removed on the way would otherwise call back in
    // here.
    closing_ = true;
    for (ChildFrame* frame : frames()) frame->closeWithoutAsking();
    if (template_) template_->RemoveDocument(this);
    // Deleted from the event loop: this may run inside one of its handlers.
    deleteLater();
}

bool Document::SaveModified() { return true; }

// Only the last frame asks about changes; while another remains, the document stays open and
// nothing is lost.
bool Document::CanCloseFrame(ChildFrame*) { return frames().size() > 1 || SaveModified(); }

bool Document::DoSave(const QString& path, bool replace) {
    QString target = path;
    if (target.isEmpty()) {
        Application* app = Application::instance();
        if (!app) return false;
        FileDialogRequest request;
        if (template_) {
            request.filter = template_->fileFilter();
            request.defaultExtension = template_->strings().filterExt;
        }
        request.initialPath = proposedSaveName();
        // Cancelling the dialog and choosing an empty name both count as not saved.
        const std::optional<QString> chosen = app->prompts().saveFileName(request);
        if (!chosen || chosen->isEmpty()) return false;
        target = *chosen;
    }
    if (!OnSaveDocument(target)) return false;
    // Without replace the file is written as a copy: the path, title and recent-file list stay as
    // they were.
    if (replace) SetPathName(target, true);
    return true;
}

bool Document::DoFileSave() {
    const QFileInfo info(pathName_);
    const bool writable = !pathName_.isEmpty() && info.isFile() && info.isWritable();
    // An empty path makes DoSave ask for a name, so a new document, a deleted file and a read-only
    // one all lead to the dialog.
    return DoSave(writable ? pathName_ : QString());
}

void Document::OnFileClose() {
    // The question is asked once here, as OnCloseDocument closes the frames without asking.
    if (SaveModified()) OnCloseDocument();
}

void Document::OnFileSave() { DoFileSave(); }

void Document::OnFileSaveAs() { DoSave(QString()); }

void Document::updateFrameCounts() {
    const std::vector<ChildFrame*> list = frames();
    const int count = static_cast<int>(list.size());
    // A single window gets 0, three get 1, 2 and 3 in view order. Renumbering all of them closes
    // the gap a removed view leaves.
    for (int i = 0; i < count; ++i)
        list[static_cast<std::size_t>(i)]->setWindowNumber(count > 1 ? i + 1 : 0);
}

void Document::updateMainTitle() const {
    if (Application* app = Application::instance())
        if (MainFrame* frame = app->mainFrame()) frame->updateTitle();
}

QString Document::proposedSaveName() const {
    if (!pathName_.isEmpty()) return pathName_;
    QString name = title_;
    const QString ext = template_ ? template_->strings().filterExt : QString();
    // With extension ".bmp" or "bmp" the title "Velmor1" becomes "Velmor1.bmp", while "a.txt" has
    // a suffix and stays as it is.
    if (!ext.isEmpty() && QFileInfo(name).suffix().isEmpty())
        name += ext.startsWith(u'.') ? ext : u'.' + ext;
    return name;
}

}  // namespace velmora::fw
