// "Export Boundary Mesh...": the lattice size and format asked in a dialog,
// the file written as the batch export writes it, Cancel during the work,
// and the refusals.
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

#include "export/boundary_mesh_file.h"
#include "framework/frame_status_bar.h"
#include "framework/standard_commands.h"
#include "mesh/boundary_mesh.h"
#include "mesh/boundary_mesh_checks.h"
#include "tests/app/app_test_fixture.h"
#include "ui/boundary_mesh_dialog.h"
#include "ui/command_ids.h"

namespace velmora::testing {
namespace {

// The format buttons have consecutive ids from kIdFirstFormat in the order STL, PLY, OBJ, 3MF. A
// change of that order in the dialog must be repeated here, or the tests click another format than
// they name.
constexpr int kLatticeField = CBoundaryMeshDlg::kIdLatticeSize;
constexpr int kStlButton = CBoundaryMeshDlg::kIdFirstFormat;
constexpr int kPlyButton = CBoundaryMeshDlg::kIdFirstFormat + 1;
constexpr int kObjButton = CBoundaryMeshDlg::kIdFirstFormat + 2;
constexpr int kThreeMfButton = CBoundaryMeshDlg::kIdFirstFormat + 3;

// What the dialog asks for unless changed: a print of 100 mm on a 2 mm base,
// the largest piece, at most a million triangles.
PrintOptions dialogDefaults() {
    // Only two fields are set; the kept pieces and the triangle budget stay at the defaults of
    // PrintOptions. The byte comparison with the batch export therefore holds only while those
    // defaults agree with what the dialog shows on opening.
    PrintOptions options;
    options.printSize = 100.0;
    options.baseHeight = 2.0;
    return options;
}

// A radio button takes clicks on its circle and text only: click there.
void clickRadio(QWidget* button) {
    ASSERT_NE(nullptr, button);
    // Half the height is used for both coordinates, so a button 20 pixels high is clicked at (10,
    // 10), on the circle at its left end. The middle of a wide button could lie beyond the end of
    // its text.
    QTest::mouseClick(button, Qt::LeftButton, {},
                      QPoint(button->height() / 2, button->height() / 2));
}

class BoundaryExportTest : public AppTest {
protected:
    // Runs the command with the dialog answered: size typed, format button
    // clicked, OK; the file dialog answers path.
    void exportWith(const QString& size, int formatButton, const std::optional<QString>& path) {
        // Set only inside the handler, so it proves that the dialog really opened; without it, a
        // command that returned without asking would look like an answered one.
        bool asked = false;
        whenModal<CBoundaryMeshDlg>([&](CBoundaryMeshDlg& dialog) {
            asked = true;
            typeInto(dialog.edit(kLatticeField), size);
            clickRadio(dialog.control(formatButton));
            click(dialog.control(fw::kIdOk));
        });
        // Both answers are in place before the command is sent, because the dialogs are opened and
        // answered while command() is still running.
        prompts->answerSave(path);
        ASSERT_TRUE(command(cmd::kExportBoundaryMesh));
        // A failed ASSERT leaves this helper only, and the calling test goes on with its own
        // checks.
        ASSERT_TRUE(asked);
    }

    // The same, then waits for the export to end.
    void exportAndWait(const QString& size, int formatButton, const std::optional<QString>& path) {
        exportWith(size, formatButton, path);
        ASSERT_TRUE(runUntil([this] { return frame->meshExports().running() == 0; }, 120000));
    }

    // An export that runs until cancelled: the set is the unit ball (the
    // Julia set of z² with c = 0), and each sample next to its sphere
    // iterates billions of times.
    void startEndlessExport(const QString& path) {
        view()->juliaMode = 1;
        view()->cr = view()->ci = view()->cj = view()->ck = 0.0;
        view()->maxIterations = std::numeric_limits<int>::max();
        exportWith(QStringLiteral("40"), kStlButton, path);
        ASSERT_EQ(1, frame->meshExports().running());
        ASSERT_NE(nullptr, progressWindow());
    }

    QProgressDialog* progressWindow() const {
        const QList<QProgressDialog*> shown = frame->findChildren<QProgressDialog*>();
        return shown.isEmpty() ? nullptr : shown.front();
    }

    QString statusText() const { return frame->frameStatusBar()->messageText(); }
};

// One export format and what the file dialog must be asked for. The name becomes the suffix of the
// test's name, where googletest takes only letters, digits and underscores.
struct FormatCase {
    const char* name;
    int button;
    const char* extension;
    const char* filter;
};

class BoundaryExportFormatTest : public BoundaryExportTest,
                                 public ::testing::WithParamInterface<FormatCase> {};

TEST_P(BoundaryExportFormatTest, WritesTheBytesOfTheBatchExportAndShowsItsFigures) {
    const FormatCase& format = GetParam();
    const QString name = QStringLiteral("mesh.") + format.extension;
    const QString path = tempPath(name);
    exportAndWait(QStringLiteral("24"), format.button, path);
    EXPECT_TRUE(prompts->messages().empty());

    ASSERT_EQ(1u, prompts->saveRequests().size());
    const fw::FileDialogRequest& request = prompts->saveRequests().back();
    EXPECT_EQ(QStringLiteral("Velmor1-boundary.") + format.extension, request.initialPath);
    EXPECT_EQ(format.extension, request.defaultExtension);
    EXPECT_EQ(format.filter, request.filter);
    EXPECT_TRUE(request.keepExtension);

    // The same view and size through the library, as velmora-render does.
    const QString reference = tempPath(QStringLiteral("reference.") + format.extension);
    const Expected<std::optional<PrintFigures>> written = writeBoundaryMeshFile(
        reference.toStdString(), boundaryLatticeOf(*view(), 24), dialogDefaults(), *view());
    ASSERT_TRUE(written) << written.error();
    ASSERT_TRUE(*written);
    const PrintFigures& expected = **written;
    ASSERT_GT(expected.triangles, 0u);
    EXPECT_EQ(fileBytes(reference), fileBytes(path));

    // The figures as the batch tool words them, numbers in the "C" locale
    // whatever the user's is: the counts, the volume in mm³, the seconds,
    // then the pieces, the print's size, base and walls.
    const QString figures =
        QStringLiteral("Boundary mesh \"%1\": %2 triangles, %3 vertices, enclosed volume %4 mm³, ")
            .arg(name)
            .arg(expected.triangles)
            .arg(expected.vertices)
            .arg(QString::number(expected.volume, 'g', 6));
    const std::string whole = printFiguresText(expected, dialogDefaults(), 0.0);
    const QString after =
        QString::fromStdString(whole.substr(whole.find(" seconds") + std::strlen(" seconds")));
    EXPECT_TRUE(after.startsWith("; 1 piece kept")) << after.toStdString();
    EXPECT_TRUE(after.contains("; 100 x ")) << after.toStdString();
    EXPECT_TRUE(after.contains("; thinnest wall ")) << after.toStdString();
    const QString shown = statusText();
    EXPECT_TRUE(shown.startsWith(figures)) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(after)) << shown.toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9]+\\.[0-9] seconds$"))
                    .match(shown.mid(figures.size()).chopped(after.size()))
                    .hasMatch())
        << shown.toStdString();
}

// Each filter puts the chosen format first and keeps the others in the order STL, PLY, OBJ, 3MF,
// with All Files last. An entry is a label and a pattern separated by bars, and a double bar ends
// the list.
INSTANTIATE_TEST_SUITE_P(
    Formats, BoundaryExportFormatTest,
    ::testing::Values(
        FormatCase{"Stl", kStlButton, "stl",
                   "STL Files (*.stl)|*.stl|PLY Files (*.ply)|*.ply|OBJ Files (*.obj)|*.obj|"
                   "3MF Files (*.3mf)|*.3mf|All Files (*.*)|*.*||"},
        FormatCase{"Ply", kPlyButton, "ply",
                   "PLY Files (*.ply)|*.ply|STL Files (*.stl)|*.stl|OBJ Files (*.obj)|*.obj|"
                   "3MF Files (*.3mf)|*.3mf|All Files (*.*)|*.*||"},
        FormatCase{"Obj", kObjButton, "obj",
                   "OBJ Files (*.obj)|*.obj|STL Files (*.stl)|*.stl|PLY Files (*.ply)|*.ply|"
                   "3MF Files (*.3mf)|*.3mf|All Files (*.*)|*.*||"},
        FormatCase{"ThreeMf", kThreeMfButton, "3mf",
                   "3MF Files (*.3mf)|*.3mf|STL Files (*.stl)|*.stl|PLY Files (*.ply)|*.ply|"
                   "OBJ Files (*.obj)|*.obj|All Files (*.*)|*.*||"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BoundaryExportTest, TheDialogOpensWithTheMeshSizeAndBinaryStl) {
    bool asked = false;
    whenModal<CBoundaryMeshDlg>([&](CBoundaryMeshDlg& dialog) {
        asked = true;
        EXPECT_EQ("Export Boundary Mesh", dialog.windowTitle());
        // The lattice size is taken from the view, while the budget, print size and base are fixed
        // texts that must match dialogDefaults().
        EXPECT_EQ(QString::number(view()->meshSize), dialog.edit(kLatticeField)->text());
        EXPECT_EQ("1000000", dialog.edit(CBoundaryMeshDlg::kIdTriangleBudget)->text());
        EXPECT_EQ("100", dialog.edit(CBoundaryMeshDlg::kIdPrintSize)->text());
        EXPECT_EQ("2", dialog.edit(CBoundaryMeshDlg::kIdBase)->text());
        auto* largest =
            qobject_cast<QRadioButton*>(dialog.control(CBoundaryMeshDlg::kIdLargestPiece));
        ASSERT_NE(nullptr, largest);
        EXPECT_EQ("Largest Piece", largest->text());
        EXPECT_TRUE(largest->isChecked());
        const std::pair<int, const char*> formats[] = {{kStlButton, "Binary STL"},
                                                       {kPlyButton, "Binary PLY"},
                                                       {kObjButton, "OBJ"},
                                                       {kThreeMfButton, "3MF"}};
        for (const auto& [id, text] : formats) {
            auto* button = qobject_cast<QRadioButton*>(dialog.control(id));
            ASSERT_NE(nullptr, button) << text;
            EXPECT_EQ(text, button->text());
            // Compares the checked state of all four buttons with "is this STL", so a second
            // checked button fails as well as a missing one.
            EXPECT_EQ(id == kStlButton, button->isChecked()) << text;
        }
        clickRadio(dialog.control(kPlyButton));  // one format at a time
        EXPECT_FALSE(qobject_cast<QRadioButton*>(dialog.control(kStlButton))->isChecked());
        click(dialog.control(fw::kIdCancel));
    });
    // A cancelled dialog still counts as a handled command; that nothing came of it shows in the
    // empty lists of save requests and messages below.
    ASSERT_TRUE(command(cmd::kExportBoundaryMesh));
    ASSERT_TRUE(asked);
    EXPECT_TRUE(prompts->saveRequests().empty());
    EXPECT_TRUE(prompts->messages().empty());
}

TEST_F(BoundaryExportTest, RefusesSizesBelowTwoAndBeyondMemoryInTheDialog) {
    // The limit depends on the memory of the machine running the test, so it is asked for instead
    // of written down. The two asserts pin it from both sides: this size passes and the next one
    // does not.
    const int largest = largestUsableBoundaryMeshSize();
    ASSERT_TRUE(checkBoundaryLatticeSize(largest));
    ASSERT_FALSE(checkBoundaryLatticeSize(largest + 1));
    const QString tooLarge = QStringLiteral(
                                 "Please enter a lattice size of at most %1: a larger mesh needs "
                                 "more memory than this computer can give it.")
                                 .arg(largest);
    // 99999999999 does not fit a 32-bit int, whose largest value is 2147483647, yet it must get
    // the message about memory and not the one about integers. That one is for text that is no
    // number, such as "2x".
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("1"), QStringLiteral("Please enter a lattice size of at least 2.")},
        {QStringLiteral("-3"), QStringLiteral("Please enter a lattice size of at least 2.")},
        {QString::number(largest + 1), tooLarge},
        {QStringLiteral("99999999999"), tooLarge},
        {QStringLiteral("2x"), QStringLiteral("Please enter an integer.")},
    };
    for (const auto& [typed, message] : cases) {
        SCOPED_TRACE(typed.toStdString());
        // Messages pile up over the cases, so each case counts from where the previous one ended
        // and expects exactly one more.
        const std::size_t before = prompts->messages().size();
        bool asked = false;
        whenModal<CBoundaryMeshDlg>([&](CBoundaryMeshDlg& dialog) {
            asked = true;
            typeInto(dialog.edit(kLatticeField), typed);
            click(dialog.control(fw::kIdOk));
            // A refused OK keeps the dialog open with the focus back in the faulty field. The
            // handler must then press Cancel, or the command would not return.
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(dialog.edit(kLatticeField), dialog.focusWidget());
            click(dialog.control(fw::kIdCancel));
        });
        ASSERT_TRUE(command(cmd::kExportBoundaryMesh));
        ASSERT_TRUE(asked);
        ASSERT_EQ(before + 1, prompts->messages().size());
        EXPECT_EQ(message, prompts->messages().back().text);
    }
    EXPECT_TRUE(prompts->saveRequests().empty());
}

// Cancel in the progress window: an older file keeps its bytes, a new name
// is not created, and no temporary file is left beside either.
TEST_F(BoundaryExportTest, CancelWritesNothing) {
    const QString older = tempPath(QStringLiteral("older.stl"));
    writeFile(older, "an older file\n");
    for (const QString& path : {older, tempPath(QStringLiteral("new.ply"))}) {
        SCOPED_TRACE(path.toStdString());
        startEndlessExport(path);
        QProgressDialog* progress = progressWindow();
        EXPECT_EQ("Export Boundary Mesh", progress->windowTitle());
        EXPECT_EQ(static_cast<QWidget*>(frame), progress->parentWidget());
        click(progress->findChild<QPushButton*>());
        // The window goes at once; the export, once its thread has seen the flag.
        EXPECT_TRUE(progress->isHidden());
        ASSERT_TRUE(runUntil([this] { return frame->meshExports().running() == 0; }));
        EXPECT_EQ(nullptr, progressWindow());
        EXPECT_TRUE(prompts->messages().empty());
        EXPECT_FALSE(statusText().startsWith("Boundary mesh"));
    }
    EXPECT_EQ("an older file\n", fileBytes(older));
    EXPECT_EQ(QStringList{QStringLiteral("older.stl")},
              QDir(dir.path()).entryList(QDir::Files | QDir::Hidden));
}

// The export runs beside the window: the command returns at once, no
// dialog holds the window, which paints and takes commands, and the
// progress window shows the stage. Quitting meanwhile cancels the export
// and writes nothing.
TEST_F(BoundaryExportTest, TheWindowAnswersWhileTheMeshIsMadeAndQuitCancelsIt) {
    startEndlessExport(tempPath(QStringLiteral("mesh.stl")));
    EXPECT_EQ(Qt::NonModal, progressWindow()->windowModality());
    EXPECT_EQ(nullptr, QApplication::activeModalWidget());
    ASSERT_TRUE(runUntil([this] {
        return progressWindow()->labelText().contains(
            QStringLiteral("\nClassifying the lattice\n"));
    }));
    EXPECT_TRUE(progressWindow()->labelText().startsWith(
        QStringLiteral("Building the boundary mesh of lattice size 40...\n")));
    PaintCount paints(view());
    view()->update();
    ASSERT_TRUE(runUntil([&paints] { return paints.frames > 0; }));
    ASSERT_TRUE(command(cmd::kFileNew));
    EXPECT_EQ(2u, frames().size());
    EXPECT_EQ(1, frame->meshExports().running());

    stopApplication();
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(BoundaryExportTest, AnUnwritablePathIsNamedAndNothingIsWritten) {
    const QString path = tempPath(QStringLiteral("missing/mesh.stl"));
    exportAndWait(QStringLiteral("8"), kStlButton, path);
    ASSERT_EQ(1u, prompts->messages().size());
    EXPECT_TRUE(prompts->messages().back().text.startsWith("Cannot write \"" + path + "\": "))
        << prompts->messages().back().text.toStdString();
    EXPECT_FALSE(statusText().startsWith("Boundary mesh"));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

// Windows whose lattice floats cannot carry are refused with the message
// velmora-render gives; nothing is written and the window lives on.
TEST_F(BoundaryExportTest, RefusesAWindowTooSmallOrTooLargeForFloats) {
    const QString path = tempPath(QStringLiteral("mesh.stl"));
    for (const double magnification :
         {0.0, 1e-40, 1e-300, 1e44, 1e300, std::numeric_limits<double>::quiet_NaN()}) {
        SCOPED_TRACE(magnification);
        view()->magnification = magnification;
        const std::size_t before = prompts->messages().size();
        exportAndWait(QStringLiteral("8"), kStlButton, path);
        ASSERT_EQ(before + 1, prompts->messages().size());
        const Status expected = checkBoundaryWindow(boundaryLatticeOf(*view(), 8));
        ASSERT_FALSE(expected);
        EXPECT_EQ(QString::fromStdString(expected.error()), prompts->messages().back().text);
        EXPECT_TRUE(prompts->messages().back().text.startsWith(
            "The boundary mesh's window is too small or too large for float coordinates"));
        EXPECT_FALSE(QFileInfo::exists(path));
    }
}

// An empty mesh (lattice 3 of the defaults) is written and said.
TEST_F(BoundaryExportTest, AnEmptyMeshIsSaid) {
    const QString path = tempPath(QStringLiteral("empty.stl"));
    exportAndWait(QStringLiteral("3"), kStlButton, path);
    ASSERT_EQ(1u, prompts->messages().size());
    EXPECT_EQ("The boundary mesh \"" + path +
                  "\" is empty: no sample of its lattice is inside the set; a larger lattice "
                  "size may find some.",
              prompts->messages().back().text);
    EXPECT_EQ(84u, fileBytes(path).size());
    EXPECT_TRUE(statusText().startsWith("Boundary mesh \"empty.stl\": 0 triangles"));
}

// A FIFO as the target is refused at once instead of holding the window in
// its open until something reads it.
TEST_F(BoundaryExportTest, AFifoIsRefusedAtOnce) {
    const QString fifo = tempPath(QStringLiteral("pipe.stl"));
    ASSERT_EQ(0, ::mkfifo(fifo.toLocal8Bit().constData(), 0600));
    exportAndWait(QStringLiteral("8"), kStlButton, fifo);
    ASSERT_EQ(1u, prompts->messages().size());
    EXPECT_EQ("Cannot write \"" + fifo + "\": not a regular file", prompts->messages().back().text);
}

// Cancel with a hard-linked target: both names keep the older bytes.
TEST_F(BoundaryExportTest, CancelKeepsAHardLinkedFile) {
    const QString older = tempPath(QStringLiteral("older.stl"));
    const QString other = tempPath(QStringLiteral("other.stl"));
    writeFile(older, "an older file\n");
    ASSERT_EQ(0, ::link(older.toLocal8Bit().constData(), other.toLocal8Bit().constData()));
    startEndlessExport(older);
    click(progressWindow()->findChild<QPushButton*>());
    ASSERT_TRUE(runUntil([this] { return frame->meshExports().running() == 0; }));
    EXPECT_TRUE(prompts->messages().empty());
    EXPECT_EQ("an older file\n", fileBytes(older));
    EXPECT_EQ("an older file\n", fileBytes(other));
    EXPECT_EQ((QStringList{QStringLiteral("older.stl"), QStringLiteral("other.stl")}),
              QDir(dir.path()).entryList(QDir::Files | QDir::Hidden));
}

}  // namespace
}  // namespace velmora::testing
