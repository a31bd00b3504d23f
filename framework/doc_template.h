// A document type: makes documents, their child windows and views with the
// program's factories, names new documents docName1, docName2, ... and
// offers the type's filter in the open and save dialogs.
#pragma once

#include <QIcon>
#include <QObject>
#include <functional>
#include <vector>

#include "framework/doc_template_strings.h"

namespace velmora::fw {

class ChildFrame;
class Document;
class View;

class DocTemplate : public QObject {
public:
    // Each factory returns a new object; the template takes it over.
    using DocumentFactory = std::function<Document*()>;
    using ViewFactory = std::function<View*()>;

    DocTemplate(DocTemplateStrings strings, DocumentFactory makeDocument, ViewFactory makeView,
                QIcon frameIcon = {});
    ~DocTemplate() override;

    const DocTemplateStrings& strings() const { return strings_; }
    // The type's pair and "All Files (*.*)", for the open and save dialogs.
    QString fileFilter() const;

    const std::vector<Document*>& documents() const { return documents_; }
    // The open document whose path is the absolute form of path.
    Document* findDocument(const QString& path) const;

    // With an empty path a new untitled document; otherwise a document
    // opened from path, which takes the path and enters the recent-file
    // list. Either way in a new child window with a new view. Null when
    // the document refuses; then no window stays.
    virtual Document* OpenDocumentFile(const QString& path);
    // A further child window with a new view on doc.
    ChildFrame* CreateNewFrame(Document* doc);
    // Shows and activates the window; the view then gets its initial update.
    void InitialUpdateFrame(ChildFrame* frame);

    // Closes every document and its windows.
    void CloseAllDocuments();
    bool SaveAllModified();

    // For Document: forgets a document that closes.
    void RemoveDocument(Document* doc);

private:
    Document* addDocument();
    void discard(ChildFrame* frame);

    DocTemplateStrings strings_;
    DocumentFactory makeDocument_;
    ViewFactory makeView_;
    QIcon frameIcon_;
    std::vector<Document*> documents_;
    int untitledCount_ = 0;
};

}  // namespace velmora::fw
