// "Save Parameter File" and "Load Parameter File" through the menu commands,
// with the file dialogs answered by the test.
#include <sys/mount.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTest>
#include <functional>
#include <optional>
#include <vector>

#include "tests/app/app_test_fixture.h"
#include "ui/command_ids.h"

namespace velmora::testing {
namespace {

// Label and pattern alternate, separated by "|", and "||" ends the list. Save and Load are both
// expected to pass exactly this text.
const QString kFilter = QStringLiteral("Fractal Parameters (*.vlm)|*.vlm|All Files (*.*)|*.*||");

using ParameterFileTest = AppTest;

// Checks the request the dialog receives, the bytes written and the document afterwards. The title
// becomes "pic", without folder or extension, while a load further down leaves "name.bmp" with its
// extension.
TEST_F(ParameterFileTest, SaveWritesTheDefaultFileAndTitlesTheDocumentWithItsName) {
    const QString path = tempPath("pic.vlm");
    prompts->answerSave(path);
    ASSERT_TRUE(command(cmd::kSaveParameterFile));

    ASSERT_EQ(1u, prompts->saveRequests().size());
    const fw::FileDialogRequest& request = prompts->saveRequests().front();
    EXPECT_EQ("Velmor1.vlm", request.initialPath);
    EXPECT_EQ(kFilter, request.filter);
    EXPECT_EQ("vlm", request.defaultExtension);

    const std::string bytes = fileBytes(path);
    // The size is checked on its own as well, so a change in length shows up as a plain number
    // before the full comparison fails.
    EXPECT_EQ(363u, bytes.size());
    EXPECT_EQ(defaultParameterFile(), bytes);
    EXPECT_TRUE(prompts->messages().empty());

    // Only the title changes: the path and the recent files stay.
    EXPECT_EQ("pic", document()->GetTitle());
    EXPECT_EQ(QStringList{"pic"}, captions());
    EXPECT_EQ("Velmora - pic", frame->windowTitle());
    EXPECT_EQ("", document()->GetPathName());
    EXPECT_EQ("", document()->bitmapPath);
    EXPECT_TRUE(app->recentFiles().entries().isEmpty());
}

// Each command changes its own entries of the default file: the Up key 26, the formula 32, the
// point size 38. Drawing the quaternion accounts for 33 and 39, the same pair that makes a loaded
// file start a cloud below.
TEST_F(ParameterFileTest, SaveWritesTheViewsOwnValues) {
    QTest::keyClick(view(), Qt::Key_Up);
    ASSERT_TRUE(command(cmd::kFormulaFourth));
    ASSERT_TRUE(command(cmd::kPointSize2));
    ASSERT_TRUE(command(cmd::kDrawQuaternion));
    const QString path = tempPath("turned.vlm");
    prompts->answerSave(path);
    ASSERT_TRUE(command(cmd::kSaveParameterFile));
    EXPECT_EQ(fileBytes(path),
              parameterFileWith({{26, "-5.000000"}, {32, "3"}, {33, "0"}, {38, "2"}, {39, "1"}}));
}

TEST_F(ParameterFileTest, CancelledSaveWritesNothing) {
    // An empty optional stands for the Cancel button, as opposed to a chosen path.
    prompts->answerSave(std::nullopt);
    ASSERT_TRUE(command(cmd::kSaveParameterFile));
    EXPECT_EQ("Velmor1", document()->GetTitle());
    // Lists every file in the test's folder, so a leftover temporary file would fail the test just
    // as a finished one would.
    EXPECT_EQ(QStringList{}, QDir(dir.path()).entryList(QDir::Files));
}

// The save does not create the folder. The message names the full path chosen, and the title stays
// because it changes only after a successful save.
TEST_F(ParameterFileTest, SaveIntoAMissingFolderTellsTheUserAndKeepsTheTitle) {
    const QString path = tempPath("missing/pic.vlm");
    prompts->answerSave(path);
    ASSERT_TRUE(command(cmd::kSaveParameterFile));
    ASSERT_EQ(1u, prompts->messages().size());
    EXPECT_EQ("Error, Opening File:" + path, prompts->messages().front().text);
    EXPECT_EQ("Velmor1", document()->GetTitle());
}

// A read-only file fails at its open, as the file dialog's user expects; a
// full disk fails while writing, with its cause. Either way the older file
// stays whole and the title does not change.
std::string bytesOf(const QString& path) {
    // A file that cannot be read gives an empty string, which differs from "older", so a lost file
    // fails the comparison instead of passing it.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

TEST_F(ParameterFileTest, FailedSavesKeepTheOlderFile) {
    const QString readOnly = tempPath("readonly.vlm");
    writeFile(readOnly, "older");
    QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    prompts->answerSave(readOnly);
    ASSERT_TRUE(command(cmd::kSaveParameterFile));
    ASSERT_EQ(1u, prompts->messages().size());
    EXPECT_EQ("Error, Opening File:" + readOnly, prompts->messages().back().text);
    EXPECT_EQ("older", bytesOf(readOnly));

    const QString small = tempPath("small");
    QDir().mkpath(small);
    // Mounting needs privileges many test runs lack. The read-only half has been checked by then,
    // and only the full disk is skipped.
    if (::mount("velmora-test", small.toLocal8Bit().constData(), "tmpfs", 0, "size=4k") != 0)
        GTEST_SKIP() << "cannot mount a small tmpfs";
    const QString full = small + "/pic.vlm";
    writeFile(full, "older");
    // tmpfs hands out whole pages. With 4 KiB pages the five bytes of "older" already occupy the
    // single page allowed, and the filler claims whatever might be left, so no new data fits.
    writeFile(small + "/filler", std::string(4096, 'x'));
    prompts->answerSave(full);
    ASSERT_TRUE(command(cmd::kSaveParameterFile));
    // Read before the unmount, because the files of a tmpfs vanish with it.
    EXPECT_EQ("older", bytesOf(full));
    ::umount(small.toLocal8Bit().constData());
    // One message comes from each failed save. The second has other wording because this file
    // could be opened and the failure came during writing.
    ASSERT_EQ(2u, prompts->messages().size());
    EXPECT_EQ("Disk full while accessing " + full + ".", prompts->messages().back().text);
    EXPECT_EQ("Velmor1", document()->GetTitle());
}

// A FIFO nobody reads is refused at once, as Load refuses it, instead of
// holding the window in its open.
TEST_F(ParameterFileTest, SaveToAFifoReturnsAtOnce) {
    const QString fifo = tempPath("pipe.vlm");
    // Mode 0600 lets the owner write, so missing permission is not what makes the save fail. An
    // ordinary blocking open for writing would wait here until a reader came.
    ASSERT_EQ(0, ::mkfifo(fifo.toLocal8Bit().constData(), 0600));
    prompts->answerSave(fifo);
    ASSERT_TRUE(command(cmd::kSaveParameterFile));
    ASSERT_EQ(1u, prompts->messages().size());
    EXPECT_EQ("Error, Opening File:" + fifo, prompts->messages().back().text);
    EXPECT_EQ("Velmor1", document()->GetTitle());
}

// Only name.vlm exists; name.bmp is never created. The load still derives the bitmap's path from
// it and uses that for the document's path, title and recent files entry.
TEST_F(ParameterFileTest, LoadPairsTheFileWithItsBitmapAndEntersItInTheRecentFiles) {
    const QString params = tempPath("name.vlm");
    writeFile(params, defaultParameterFile());
    prompts->answerOpen(params);
    ASSERT_TRUE(command(cmd::kLoadParameterFile));

    ASSERT_EQ(1u, prompts->openRequests().size());
    EXPECT_EQ("", prompts->openRequests().front().initialPath);  // a new view has no name yet
    EXPECT_EQ(kFilter, prompts->openRequests().front().filter);
    EXPECT_TRUE(prompts->messages().empty());

    const QString bitmap = tempPath("name.bmp");
    EXPECT_EQ(bitmap, document()->bitmapPath);
    EXPECT_EQ(bitmap, document()->GetPathName());
    EXPECT_EQ("name.bmp", document()->GetTitle());
    EXPECT_EQ(QStringList{"name.bmp"}, captions());
    EXPECT_EQ(QStringList{bitmap}, app->recentFiles().entries());

    // The next save proposes the loaded file again; the next load starts
    // from the bitmap's name.
    prompts->answerSave(std::nullopt);
    // The save is cancelled on purpose: the request is recorded before the answer, so the proposal
    // can be checked without writing anything.
    ASSERT_TRUE(command(cmd::kSaveParameterFile));
    EXPECT_EQ(params, prompts->saveRequests().back().initialPath);
    prompts->answerOpen(std::nullopt);
    ASSERT_TRUE(command(cmd::kLoadParameterFile));
    EXPECT_EQ(params, prompts->openRequests().back().initialPath);

    // A file of another extension, chosen with "All Files", pairs the same way.
    const QString text = tempPath("other.txt");
    writeFile(text, defaultParameterFile());
    prompts->answerOpen(text);
    ASSERT_TRUE(command(cmd::kLoadParameterFile));
    EXPECT_EQ(tempPath("other.bmp"), document()->bitmapPath);
    // The newest entry comes first. The extra parentheses keep the comma inside the braces from
    // splitting the macro's arguments.
    EXPECT_EQ((QStringList{tempPath("other.bmp"), bitmap}), app->recentFiles().entries());
}

TEST_F(ParameterFileTest, TheLoadDialogStartsFromTheNameTheLastCommandLeft) {
    struct Case {
        const char* name;
        std::function<void()> before;
        QString expected;
    };
    const QString missing = tempPath("missing.vlm");
    // The cases run in this order in one window without a restart, so each must replace the name
    // left by the one before.
    const Case cases[] = {
        {"a cancelled save: its proposal",
         [this] {
             prompts->answerSave(std::nullopt);
             command(cmd::kSaveParameterFile);
         },
         "Velmor1.vlm"},
        {"a save: the file's name without extension",
         [this] {
             prompts->answerSave(tempPath("pic.vlm"));
             command(cmd::kSaveParameterFile);
         },
         "pic"},
        {"a load that failed: the path chosen",
         [this, missing] {
             prompts->answerOpen(missing);
             command(cmd::kLoadParameterFile);
         },
         missing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.before();
        // Cancelled, since only the proposed path is of interest and no file should be loaded
        // between the cases.
        prompts->answerOpen(std::nullopt);
        ASSERT_TRUE(command(cmd::kLoadParameterFile));
        EXPECT_EQ(c.expected, prompts->openRequests().back().initialPath);
    }
}

TEST_F(ParameterFileTest, NamesWithBlanksAndAccentsSaveAndLoad) {
    // The escapes keep the source in plain ASCII, so the name does not depend on the encoding the
    // compiler assumes.
    const QString path = tempPath(QStringLiteral("mein Bild \u00e4\u00df.vlm"));
    ASSERT_TRUE(command(cmd::kFormulaSphere));
    prompts->answerSave(path);
    ASSERT_TRUE(command(cmd::kSaveParameterFile));
    EXPECT_TRUE(prompts->messages().empty());
    EXPECT_EQ(QStringLiteral("mein Bild \u00e4\u00df"), document()->GetTitle());
    EXPECT_EQ(parameterFileWith({{32, "0"}}), fileBytes(path));

    // Switches away from the sphere, so that formula 0 after the load can only have come from the
    // file.
    ASSERT_TRUE(command(cmd::kFormulaCube));
    prompts->answerOpen(path);
    ASSERT_TRUE(command(cmd::kLoadParameterFile));
    EXPECT_TRUE(prompts->messages().empty());
    EXPECT_EQ(0, view()->formula);
    EXPECT_EQ(tempPath(QStringLiteral("mein Bild \u00e4\u00df.bmp")), document()->bitmapPath);
}

TEST_F(ParameterFileTest, LoadingACloudFileStartsTheCalculationFromItsFirstSlice) {
    ASSERT_TRUE(command(cmd::kDrawQuaternion));
    // A step advances two slices, so ten steps reach slice 20. After the load a single step must
    // give 2; a calculation that merely went on would give 22.
    for (int step = 0; step < 10; ++step) ASSERT_TRUE(command(cmd::kCalculationStep));
    ASSERT_EQ(20, view()->sliceIndex);

    const QString params = tempPath("cloud.vlm");
    writeFile(params, parameterFileWith({{32, "2"}, {33, "0"}, {39, "1"}}));
    prompts->answerOpen(params);
    ASSERT_TRUE(command(cmd::kLoadParameterFile));
    EXPECT_EQ(2, view()->formula);
    EXPECT_EQ(1, view()->isCalculating);
    // When the command returns, the restart is only pending. The next step carries it out and
    // already calculates the first slices.
    EXPECT_EQ(1, view()->restartPending);
    ASSERT_TRUE(command(cmd::kCalculationStep));
    EXPECT_EQ(2, view()->sliceIndex);
    // The window keeps its size: the picture size is not in the file.
    EXPECT_EQ(QSize(320, 240), view()->size());
}

TEST_F(ParameterFileTest, LoadingASurfaceFileIntoACloudDrawsTheNewSurface) {
    showFinishedCloud();
    ASSERT_TRUE(hasMesh(*view()));
    const std::size_t nodes = view()->meshNodeCount;
    // A copy, because the load may overwrite or replace the array behind vz, and a kept pointer
    // would then not show the old heights.
    const std::vector<float> heightsBefore(view()->vz.get(), view()->vz.get() + nodes);

    const QString params = tempPath("surface.vlm");
    writeFile(params, parameterFileWith({{34, "1"}}));
    prompts->answerOpen(params);
    // Counting starts before the command, so a frame painted while it runs is included.
    PaintCount paints(view());
    ASSERT_TRUE(command(cmd::kLoadParameterFile));
    EXPECT_EQ(0, view()->quaternionMode);
    EXPECT_EQ(1, view()->surfaceType);
    EXPECT_EQ(0, view()->isCalculating);
    ASSERT_TRUE(hasMesh(*view()));
    // Equal node counts make the comparison below meaningful: the two vectors then differ in their
    // heights and not merely in length.
    ASSERT_EQ(nodes, view()->meshNodeCount);
    const std::vector<float> heightsAfter(view()->vz.get(), view()->vz.get() + nodes);
    EXPECT_NE(heightsBefore, heightsAfter);
    EXPECT_TRUE(runUntil([&] { return paints.frames > 0; }));
    EXPECT_TRUE(checkedItems().count(cmd::kDrawSurfacePlot));
}

TEST_F(ParameterFileTest, AFileThatCannotBeLoadedChangesNothing) {
    struct Case {
        const char* name;
        // No value means nothing is written, whereas an empty string makes a real file of zero
        // bytes. Both occur among the cases.
        std::optional<std::string> bytes;  // none: no file at all
        bool openMessage;                  // "Error, Opening File:" and the path
        bool fifo = false;                 // a FIFO with no writer: the load must not wait
    };
    // The first 31 lines of a file that would change fields.
    const std::string full = parameterFileWith({{1, "99"}, {32, "3"}});
    std::size_t cut = 0;
    // Each round moves cut past one line end, so after 31 rounds it is the offset of the 32nd
    // line. The text must have that many line ends, as npos + 2 would wrap round to 1.
    for (int line = 0; line < 31; ++line) cut = full.find("\r\n", cut) + 2;
    const std::string shortFile = full.substr(0, cut);
    const Case cases[] = {
        {"missing file", std::nullopt, true},
        {"31 lines", shortFile, false},
        {"empty file", "", false},
        {"fifo", std::nullopt, false, true},
    };
    // Changes one setting first, so the checks also show that a failed load does not put a chosen
    // value back to its default.
    ASSERT_TRUE(command(cmd::kSurfaceType2));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = tempPath(QString::fromUtf8(c.name) + ".vlm");
        if (c.bytes) writeFile(path, *c.bytes);
        if (c.fifo) {
            ASSERT_EQ(0, ::mkfifo(path.toLocal8Bit().constData(), 0600));
        }
        // Messages add up over the cases because the window is never restarted, hence the
        // comparison with the count before. Exactly one more is expected, whatever the kind of
        // failure.
        const std::size_t messagesBefore = prompts->messages().size();
        prompts->answerOpen(path);
        ASSERT_TRUE(command(cmd::kLoadParameterFile));
        ASSERT_EQ(messagesBefore + 1, prompts->messages().size());
        if (c.openMessage) {
            EXPECT_EQ("Error, Opening File:" + path, prompts->messages().back().text);
        }
        // A loader that applied lines while still reading would leave changed values here after
        // the 31-line file, so nothing may be taken over until the file proves complete.
        EXPECT_EQ(15, view()->maxIterations);
        EXPECT_EQ(1, view()->formula);
        EXPECT_EQ(2, view()->surfaceType);
        EXPECT_EQ(0, view()->isCalculating);
        EXPECT_EQ("Velmor1", document()->GetTitle());
        EXPECT_EQ("", document()->bitmapPath);
        EXPECT_EQ("", document()->GetPathName());
        EXPECT_TRUE(app->recentFiles().entries().isEmpty());
    }
}

}  // namespace
}  // namespace velmora::testing
