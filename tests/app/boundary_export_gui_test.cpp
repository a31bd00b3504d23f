// "Export Boundary Mesh...": the lattice size and format asked in a dialog,
// the file written as the batch export writes it, Cancel during the work,
// and the refusals.
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <optional>
#include <string>

#include "export/boundary_mesh_file.h"
#include "fractal/boundary_mesh.h"
#include "framework/frame_status_bar.h"
#include "tests/app/app_test_fixture.h"
#include "ui/boundary_mesh_dialog.h"
#include "ui/command_ids.h"

namespace velmora::testing {
namespace {

constexpr int kLatticeField = 1000;
constexpr int kStlButton = 1001;
constexpr int kPlyButton = 1002;

// A radio button takes clicks on its circle and text only: click there.
void clickRadio(QWidget* button) {
    ASSERT_NE(nullptr, button);
    QTest::mouseClick(button, Qt::LeftButton, {},
                      QPoint(button->height() / 2, button->height() / 2));
}

class BoundaryExportTest : public AppTest {
protected:
    // Runs the command with the dialog answered: size typed, format button
    // clicked, OK; the file dialog answers path.
    void exportWith(const QString& size, int formatButton, const std::optional<QString>& path) {
        bool asked = false;
        whenModal<CBoundaryMeshDlg>([&](CBoundaryMeshDlg& dialog) {
            asked = true;
            typeInto(dialog.edit(kLatticeField), size);
            clickRadio(dialog.control(formatButton));
            click(dialog.control(fw::kIdOk));
        });
        prompts->answerSave(path);
        ASSERT_TRUE(command(cmd::kExportBoundaryMesh));
        ASSERT_TRUE(asked);
    }

    QString statusText() const { return frame->frameStatusBar()->messageText(); }
};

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
    exportWith(QStringLiteral("24"), format.button, path);
    EXPECT_TRUE(prompts->messages().empty());

    ASSERT_EQ(1u, prompts->saveRequests().size());
    const fw::FileDialogRequest& request = prompts->saveRequests().back();
    EXPECT_EQ(QStringLiteral("Velmor1-boundary.") + format.extension, request.initialPath);
    EXPECT_EQ(format.extension, request.defaultExtension);
    EXPECT_EQ(format.filter, request.filter);

    // The same view and size through the library, as velmora-render does.
    const QString reference = tempPath(QStringLiteral("reference.") + format.extension);
    const Expected<std::optional<BoundaryMeshFigures>> written =
        writeBoundaryMeshFile(reference.toStdString(), boundaryLatticeOf(*view(), 24));
    ASSERT_TRUE(written) << written.error();
    ASSERT_TRUE(*written);
    const BoundaryMeshFigures& expected = **written;
    ASSERT_GT(expected.triangles, 0u);
    EXPECT_EQ(fileBytes(reference), fileBytes(path));

    // The figures as the batch tool words them, numbers in the "C" locale
    // whatever the user's is.
    const QString figures =
        QStringLiteral("Boundary mesh \"%1\": %2 triangles, %3 vertices, enclosed volume %4, ")
            .arg(name)
            .arg(expected.triangles)
            .arg(expected.vertices)
            .arg(QString::number(expected.volume, 'g', 6));
    const QString shown = statusText();
    EXPECT_TRUE(shown.startsWith(figures)) << shown.toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9]+\\.[0-9] seconds$"))
                    .match(shown.mid(figures.size()))
                    .hasMatch())
        << shown.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Formats, BoundaryExportFormatTest,
    ::testing::Values(
        FormatCase{"Stl", kStlButton, "stl",
                   "STL Files (*.stl)|*.stl|PLY Files (*.ply)|*.ply|All Files (*.*)|*.*||"},
        FormatCase{"Ply", kPlyButton, "ply",
                   "PLY Files (*.ply)|*.ply|STL Files (*.stl)|*.stl|All Files (*.*)|*.*||"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BoundaryExportTest, TheDialogOpensWithTheMeshSizeAndBinaryStl) {
    bool asked = false;
    whenModal<CBoundaryMeshDlg>([&](CBoundaryMeshDlg& dialog) {
        asked = true;
        EXPECT_EQ("Export Boundary Mesh", dialog.windowTitle());
        EXPECT_EQ(QString::number(view()->meshSize), dialog.edit(kLatticeField)->text());
        auto* stl = qobject_cast<QRadioButton*>(dialog.control(kStlButton));
        auto* ply = qobject_cast<QRadioButton*>(dialog.control(kPlyButton));
        ASSERT_NE(nullptr, stl);
        ASSERT_NE(nullptr, ply);
        EXPECT_EQ("Binary STL", stl->text());
        EXPECT_EQ("Binary PLY", ply->text());
        EXPECT_TRUE(stl->isChecked());
        EXPECT_FALSE(ply->isChecked());
        clickRadio(ply);  // one format at a time
        EXPECT_FALSE(stl->isChecked());
        click(dialog.control(fw::kIdCancel));
    });
    ASSERT_TRUE(command(cmd::kExportBoundaryMesh));
    ASSERT_TRUE(asked);
    EXPECT_TRUE(prompts->saveRequests().empty());
    EXPECT_TRUE(prompts->messages().empty());
}

TEST_F(BoundaryExportTest, RefusesSizesBelowTwoAndBeyondMemoryInTheDialog) {
    const int largest = largestUsableBoundaryMeshSize();
    ASSERT_TRUE(checkBoundaryLatticeSize(largest));
    ASSERT_FALSE(checkBoundaryLatticeSize(largest + 1));
    const QString tooLarge = QStringLiteral(
                                 "Please enter a lattice size of at most %1: a larger mesh needs "
                                 "more memory than this computer can give it.")
                                 .arg(largest);
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("1"), QStringLiteral("Please enter a lattice size of at least 2.")},
        {QStringLiteral("-3"), QStringLiteral("Please enter a lattice size of at least 2.")},
        {QString::number(largest + 1), tooLarge},
        {QStringLiteral("99999999999"), tooLarge},
        {QStringLiteral("2x"), QStringLiteral("Please enter an integer.")},
    };
    for (const auto& [typed, message] : cases) {
        SCOPED_TRACE(typed.toStdString());
        const std::size_t before = prompts->messages().size();
        bool asked = false;
        whenModal<CBoundaryMeshDlg>([&](CBoundaryMeshDlg& dialog) {
            asked = true;
            typeInto(dialog.edit(kLatticeField), typed);
            click(dialog.control(fw::kIdOk));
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

// Cancel in the progress dialog: an older file keeps its bytes, a new name
// is not created, and no temporary file is left beside either.
TEST_F(BoundaryExportTest, CancelWritesNothing) {
    const QString older = tempPath(QStringLiteral("older.stl"));
    writeFile(older, "an older file\n");
    for (const QString& path : {older, tempPath(QStringLiteral("new.ply"))}) {
        SCOPED_TRACE(path.toStdString());
        bool cancelled = false;
        whenModal<QProgressDialog>([&](QProgressDialog& progress) {
            EXPECT_EQ("Export Boundary Mesh", progress.windowTitle());
            EXPECT_EQ(Qt::WindowModal, progress.windowModality());
            EXPECT_EQ(static_cast<QWidget*>(frame), progress.parentWidget());
            cancelled = true;
            click(progress.findChild<QPushButton*>());
        });
        exportWith(QStringLiteral("400"), kStlButton, path);
        EXPECT_TRUE(cancelled);
        EXPECT_TRUE(prompts->messages().empty());
        EXPECT_FALSE(statusText().startsWith("Boundary mesh"));
        EXPECT_TRUE(frame->findChildren<QProgressDialog*>().isEmpty());
    }
    EXPECT_EQ("an older file\n", fileBytes(older));
    EXPECT_EQ(QStringList{QStringLiteral("older.stl")},
              QDir(dir.path()).entryList(QDir::Files | QDir::Hidden));
}

TEST_F(BoundaryExportTest, AnUnwritablePathIsNamedAndNothingIsWritten) {
    const QString path = tempPath(QStringLiteral("missing/mesh.stl"));
    exportWith(QStringLiteral("8"), kStlButton, path);
    ASSERT_EQ(1u, prompts->messages().size());
    EXPECT_TRUE(prompts->messages().back().text.startsWith("Cannot write \"" + path + "\": "))
        << prompts->messages().back().text.toStdString();
    EXPECT_FALSE(statusText().startsWith("Boundary mesh"));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

}  // namespace
}  // namespace velmora::testing
