#include "framework/doc_template.h"

#include <QFileInfo>
#include <QMdiArea>
#include <algorithm>
#include <utility>

#include "framework/application.h"
#include "framework/child_frame.h"
#include "framework/document.h"
#include "framework/file_filter.h"
#include "framework/main_frame.h"
#include "framework/view.h"

namespace velmora::fw {

namespace {

// A new child window starts at three quarters of the MDI area; a view of no
// size would never get its OpenGL context. Before the main window has been
// laid out a fixed size stands in.
QSize defaultFrameSize(const QMdiArea& area) {
    const QSize space = area.viewport()->size();
    if (space.width() < 200 || space.height() < 150) return {400, 300};
    return space * 3 / 4;
}

}  // namespace

DocTemplate::DocTemplate(DocTemplateStrings strings, DocumentFactory makeDocument,
                         ViewFactory makeView, QIcon frameIcon)
    : strings_(std::move(strings)),
      makeDocument_(std::move(makeDocument)),
      makeView_(std::move(makeView)),
      frameIcon_(std::move(frameIcon)) {}

DocTemplate::~DocTemplate() {
    // The documents, closing ones included, are children of the template and
    // go with it; they must not call back into it.
    documents_.clear();
    for (QObject* child : children())
        if (auto* doc = dynamic_cast<Document*>(child)) doc->template_ = nullptr;
}

QString DocTemplate::fileFilter() const {
    return documentFilterPair(strings_.filterName, strings_.filterExt) + allFilesFilterPair() +
           u'|';
}

Document* DocTemplate::findDocument(const QString& path) const {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    for (Document* doc : documents_)
        if (!doc->isClosing() && doc->GetPathName() == absolute) return doc;
    return nullptr;
}

Document* DocTemplate::OpenDocumentFile(const QString& path) {
    Document* doc = addDocument();
    // While the window is made, losing its view must not close the document.
    doc->autoDelete_ = false;
    ChildFrame* frame = CreateNewFrame(doc);
    doc->autoDelete_ = true;
    if (!frame) {
        RemoveDocument(doc);
        delete doc;
        return nullptr;
    }
    if (path.isEmpty()) {
        doc->SetTitle(strings_.docName + QString::number(untitledCount_ + 1));
        if (!doc->OnNewDocument()) {
            discard(frame);
            return nullptr;
        }
        ++untitledCount_;
    } else {
        if (!doc->OnOpenDocument(path)) {
            discard(frame);
            return nullptr;
        }
        doc->SetPathName(path, true);
    }
    InitialUpdateFrame(frame);
    return doc;
}

ChildFrame* DocTemplate::CreateNewFrame(Document* doc) {
    Application* app = Application::instance();
    MainFrame* main = app ? app->mainFrame() : nullptr;
    if (!main || !doc) return nullptr;
    auto* frame = new ChildFrame(makeView_());
    if (!frameIcon_.isNull()) frame->setWindowIcon(frameIcon_);
    main->mdiArea()->addSubWindow(frame);
    frame->resize(defaultFrameSize(*main->mdiArea()));
    doc->AddView(frame->view());
    return frame;
}

void DocTemplate::InitialUpdateFrame(ChildFrame* frame) {
    frame->updateCaption();
    frame->show();
    if (Application* app = Application::instance())
        if (MainFrame* main = app->mainFrame()) main->activateChildFrame(frame);
    frame->view()->requestInitialUpdate();
}

void DocTemplate::CloseAllDocuments() {
    const std::vector<Document*> docs = documents_;
    for (Document* doc : docs) doc->OnCloseDocument();
}

bool DocTemplate::SaveAllModified() {
    return std::all_of(documents_.begin(), documents_.end(),
                       [](Document* doc) { return doc->SaveModified(); });
}

void DocTemplate::RemoveDocument(Document* doc) {
    documents_.erase(std::remove(documents_.begin(), documents_.end(), doc), documents_.end());
}

Document* DocTemplate::addDocument() {
    Document* doc = makeDocument_();
    doc->setParent(this);
    doc->template_ = this;
    documents_.push_back(doc);
    return doc;
}

// The window of a document that refused to start: it was never shown, and
// with its view the document goes too.
void DocTemplate::discard(ChildFrame* frame) { delete frame; }

}  // namespace velmora::fw
