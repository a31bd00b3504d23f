// A document: a title, the path of its file, the views that show it and the
// document commands Close, Save and Save As. Its data is the program's.
// A document lives from New or Open until its last view's window closes.
#pragma once

#include <QObject>
#include <QString>
#include <vector>

#include "framework/command_target.h"

namespace velmora::fw {

class ChildFrame;
class DocTemplate;
class View;

class Document : public QObject, public CommandTarget {
public:
    Document();
    ~Document() override;

    const QString& GetTitle() const { return title_; }
    // Sets the title and shows it again in the captions of all the
    // document's windows and, when it is active, in the main window's title.
    virtual void SetTitle(const QString& title);
    const QString& GetPathName() const { return pathName_; }
    // Takes the absolute form of path, titles the document with the file's
    // name and, when asked, puts the path in front of the recent-file list.
    virtual void SetPathName(const QString& path, bool addToRecentFiles = true);

    bool IsModified() const { return modified_; }
    void SetModifiedFlag(bool modified = true) { modified_ = modified; }

    DocTemplate* GetDocTemplate() const { return template_; }
    const std::vector<View*>& views() const { return views_; }
    std::vector<ChildFrame*> frames() const;

    void AddView(View* view);
    void RemoveView(View* view);
    // Calls OnUpdate(sender, hint) of every view but sender.
    void UpdateAllViews(View* sender, long hint = 0);

    // Hooks of the document commands. OnNewDocument: true by default.
    // OnOpenDocument: checks that the file can be read; if not, tells the
    // user and returns false. OnSaveDocument: creates or empties the file;
    // if it cannot, tells the user and returns false.
    virtual bool OnNewDocument();
    virtual bool OnOpenDocument(const QString& path);
    virtual bool OnSaveDocument(const QString& path);
    // Closes every window of the document, then the document goes.
    virtual void OnCloseDocument();
    // Whether the user lets the document go; true when it is not modified.
    virtual bool SaveModified();
    // Asked when the user closes one window: only the last window of the
    // document asks SaveModified.
    virtual bool CanCloseFrame(ChildFrame* frame);

    // Saves to path, or, when path is empty, to a file the user chooses
    // with the document type's filter. With replace the document then takes
    // the path (and title) and the path enters the recent-file list.
    bool DoSave(const QString& path, bool replace = true);
    // Save: asks for a name only when the document has no path of an
    // existing writable file.
    bool DoFileSave();

    bool isClosing() const { return closing_; }

protected:
    void OnFileClose();
    void OnFileSave();
    void OnFileSaveAs();

private:
    friend class DocTemplate;

    void updateFrameCounts();
    void updateMainTitle() const;
    QString proposedSaveName() const;

    DocTemplate* template_ = nullptr;
    std::vector<View*> views_;
    QString title_;
    QString pathName_;
    bool modified_ = false;
    bool autoDelete_ = true;
    bool closing_ = false;
};

}  // namespace velmora::fw
