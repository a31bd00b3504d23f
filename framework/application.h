// The application object: start-up and the event loop, the idle hook, the
// settings store with the recent-file list, the document types and the
// application-level commands New, Open, the recent files and Exit.
//
// A program derives from it, overrides InitInstance (create the main frame,
// register the document types, process the command line, show the main
// window) and, when it wants idle time, OnIdle; main() then creates the
// QApplication and the application object and returns run().
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "framework/command_target.h"
#include "framework/recent_file_list.h"

namespace velmora::fw {

class DocTemplate;
class Document;
class IdleHook;
class MainFrame;
class Prompts;

class Application : public QObject, public CommandTarget {
public:
    // appName: the application's name, used as the caption of message boxes
    // and as the settings store's application name. Needs the QApplication.
    explicit Application(const QString& appName);
    ~Application() override;

    // The one application object, or null.
    static Application* instance();

    // InitInstance, then the event loop until the main window has closed,
    // then ExitInstance. The process's exit status.
    int run();

    // Start-up; false ends the program at once.
    virtual bool InitInstance();
    // The last work before the program ends: saves the recent-file list and
    // closes the main frame. The exit status.
    virtual int ExitInstance();
    // Called whenever the event queue has run empty (see IdleHook): true asks
    // for another call at once, false waits for the next event. The base
    // does the framework's idle work (tool-bar states, key panes) when count
    // is 0 and returns false.
    virtual bool OnIdle(long count);

    const QString& appName() const { return appName_; }

    // ---- Settings ----
    // The settings store's organisation name.
    void SetRegistryKey(const QString& organisation);
    // Makes the recent-file list hold up to maxRecentFiles entries and loads
    // it from the settings store.
    void LoadStdProfileSettings(int maxRecentFiles = 4);
    const RecentFileList& recentFiles() const { return recentFiles_; }
    // Puts path in front of the recent-file list and stores the list.
    void AddToRecentFileList(const QString& path);

    // ---- Documents ----
    void AddDocTemplate(std::unique_ptr<DocTemplate> docTemplate);
    const std::vector<std::unique_ptr<DocTemplate>>& docTemplates() const { return templates_; }
    // Activates the document already open with that path, or opens it with
    // the first document type. Null when it cannot be opened.
    Document* OpenDocumentFile(const QString& path);
    // The command line without the program name: a file name opens that
    // file, nothing makes a new document. False when that fails.
    bool ProcessShellCommand(const QStringList& arguments);
    bool SaveAllModified();
    void CloseAllDocuments();

    // ---- Main frame and prompts ----
    void setMainFrame(std::unique_ptr<MainFrame> frame);
    MainFrame* mainFrame() const { return mainFrame_.get(); }
    Prompts& prompts() const { return *prompts_; }
    void setPrompts(std::unique_ptr<Prompts> prompts);

protected:
    void OnFileNew();
    void OnFileOpen();
    void OnFileMruFile(int id);
    void OnAppExit();
    void OnUpdateRecentFileMenu(CommandState& state);

private:
    void saveRecentFiles() const;
    QString openFilter() const;

    QString appName_;
    std::unique_ptr<Prompts> prompts_;
    RecentFileList recentFiles_{0};
    bool recentFilesStored_ = false;
    std::vector<std::unique_ptr<DocTemplate>> templates_;
    // After the templates, so that it goes first: its windows close their
    // documents.
    std::unique_ptr<MainFrame> mainFrame_;
    std::unique_ptr<IdleHook> idleHook_;
};

}  // namespace velmora::fw
