/*
 * Drives the file commands of the test program through the main frame and checks what they leave
 * behind. A test queues a scripted dialog answer, sends the command, then reads the recorded
 * requests, the window captions, the recent-file list and the saved paths. The answer has to be
 * queued first because the dialog is answered while the command runs. The files are real ones in a
 * temporary directory, since opening and saving depend on whether they exist.
 */
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "framework/standard_commands.h"
#include "gui_test_fixture.h"

namespace velmora::fw::testing {
namespace {

// The document type's pair comes first, then the pair for all files, and one more bar closes the
// list.
const QString kFilter = "Doc Files (*.doc)|*.doc|All Files (*.*)|*.*||";

class DocumentTest : public GuiTest {
protected:
    // Leaves an empty, closed file behind, as QFile closes it on return. EXPECT_TRUE is used
    // because ASSERT_TRUE returns without a value and would not compile in a function that returns
    // a string.
    QString makeFile(const QString& name) {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return path;
    }

    // Each test has its own fixture object and so its own directory, which is removed together
    // with its files.
    QTemporaryDir dir;
};

TEST_F(DocumentTest, OpenTitlesTheDocumentByItsFileAndActivatesItWhenOpenedAgain) {
    const QString path = makeFile("picture.doc");
    app->scripted().answerOpen(path);
    ASSERT_TRUE(frame->sendCommand(cmd::kFileOpen));
    ASSERT_EQ(1u, app->scripted().openRequests().size());
    EXPECT_EQ(kFilter, app->scripted().openRequests()[0].filter);
    // The untitled document stays open beside the new one.
    EXPECT_EQ((QStringList{"Doc1", "picture.doc"}), captions());
    EXPECT_EQ("Velmora - picture.doc", frame->windowTitle());
    EXPECT_EQ(QStringList{path}, app->recentFiles().entries());
    // The list is stored as soon as it changes.
    EXPECT_EQ(path, QSettings(kOrganisation, kAppTitle).value("Recent File List/File1").toString());

    // Doc1 has to be active first, or the title check after the second open would pass without any
    // activation.
    frame->activateChildFrame(frames().front());
    EXPECT_EQ("Velmora - Doc1", frame->windowTitle());
    app->scripted().answerOpen(path);
    ASSERT_TRUE(frame->sendCommand(cmd::kFileOpen));
    // Still two windows: the path is already open, so its window is activated and no second
    // document is made.
    EXPECT_EQ(2u, frames().size());
    EXPECT_EQ("Velmora - picture.doc", frame->windowTitle());

    // The recent-file entry does the same.
    frame->activateChildFrame(frames().front());
    ASSERT_TRUE(frame->sendCommand(cmd::kRecentFileFirst));
    EXPECT_EQ(2u, frames().size());
    EXPECT_EQ("Velmora - picture.doc", frame->windowTitle());
}

TEST_F(DocumentTest, FileThatCannotBeOpenedIsReportedAndOpensNoWindow) {
    const QString missing = dir.filePath("missing.doc");
    app->scripted().answerOpen(missing);
    // The command counts as handled even though the file could not be opened.
    ASSERT_TRUE(frame->sendCommand(cmd::kFileOpen));
    ASSERT_EQ(1u, app->scripted().messages().size());
    EXPECT_TRUE(app->scripted().messages()[0].text.contains(QDir::toNativeSeparators(missing)));
    EXPECT_EQ(MessageIcon::Warning, app->scripted().messages()[0].icon);
    EXPECT_EQ(QStringList{"Doc1"}, captions());

    // A failing recent-file entry is reported and leaves the list.
    const QString kept = makeFile("kept.doc");
    app->AddToRecentFileList(kept);
    // The newest entry comes first, so adding the missing file last makes it the one that
    // kRecentFileFirst opens.
    app->AddToRecentFileList(missing);
    ASSERT_TRUE(frame->sendCommand(cmd::kRecentFileFirst));
    // The script keeps earlier messages: one from the open dialog's path, one from the recent
    // entry.
    EXPECT_EQ(2u, app->scripted().messages().size());
    EXPECT_EQ(QStringList{kept}, app->recentFiles().entries());
    EXPECT_EQ(QStringList{"Doc1"}, captions());
}

TEST_F(DocumentTest, SaveAsksForANameOnlyWhenTheDocumentHasNoWritableFile) {
    // A reference to the growing record, so the sizes below are running totals over the whole
    // test.
    const auto& requests = app->scripted().saveRequests();

    // Untitled: Ctrl+S asks, proposing the title with the type's extension.
    QTest::keyClick(frame, Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(1u, requests.size());
    EXPECT_EQ(kFilter, requests[0].filter);
    EXPECT_EQ(".doc", requests[0].defaultExtension);
    EXPECT_EQ("Doc1.doc", requests[0].initialPath);
    EXPECT_TRUE(events().savedPaths.empty()) << "cancelled";

    const QString path = dir.filePath("saved.doc");
    app->scripted().answerSave(path);
    ASSERT_TRUE(frame->sendCommand(cmd::kFileSave));
    EXPECT_EQ(2u, requests.size());
    EXPECT_EQ(std::vector<QString>{path}, events().savedPaths);
    EXPECT_EQ(QStringList{"saved.doc"}, captions());
    EXPECT_EQ(QStringList{path}, app->recentFiles().entries());

    // Now the document has an existing writable file: no question.
    ASSERT_TRUE(frame->sendCommand(cmd::kFileSave));
    EXPECT_EQ(2u, requests.size());
    EXPECT_EQ((std::vector<QString>{path, path}), events().savedPaths);

    // Its file gone, Save asks again; Save As always asks.
    ASSERT_TRUE(QFile::remove(path));
    // No answer is queued for this save or for the Save As below, so both are cancelled and
    // savedPaths stays at two entries.
    ASSERT_TRUE(frame->sendCommand(cmd::kFileSave));
    EXPECT_EQ(3u, requests.size());
    EXPECT_EQ(path, requests[2].initialPath);
    ASSERT_TRUE(frame->sendCommand(cmd::kFileSaveAs));
    EXPECT_EQ(4u, requests.size());
    EXPECT_EQ(2u, events().savedPaths.size());
}

}  // namespace
}  // namespace velmora::fw::testing
