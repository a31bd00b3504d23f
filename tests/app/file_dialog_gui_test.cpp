// The parameter file commands with the real file dialogs, typed into as a
// user does.
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "framework/dialog_owner.h"
#include "framework/frame_status_bar.h"
#include "framework/qt_prompts.h"
#include "tests/app/app_test_fixture.h"
#include "ui/boundary_mesh_dialog.h"
#include "ui/command_ids.h"

namespace velmora::testing {
namespace {

// Qt's file dialogs; the messages are recorded.
class RealFileDialogs final : public fw::Prompts {
public:
    void messageBox(const QString& text, fw::MessageIcon) override { messages << text; }
    std::optional<QString> openFileName(const fw::FileDialogRequest& request) override {
        return dialogs_.openFileName(request);
    }
    std::optional<QString> saveFileName(const fw::FileDialogRequest& request) override {
        return dialogs_.saveFileName(request);
    }

    // Grows for the whole test and is not cleared between commands, so a second failed load leaves
    // two entries.
    QStringList messages;

private:
    fw::QtPrompts dialogs_{QStringLiteral("Velmora"), [] { return fw::dialogOwner(); }};
};

// Looks the field up by the object name in Qt's own widget dialog. A native platform dialog has no
// such child, so the result can be null and callers assert on it.
QLineEdit* nameField(QFileDialog& dialog) { return dialog.findChild<QLineEdit*>("fileNameEdit"); }

// The accept button's standard role depends on the dialog's mode, Open when loading and Save when
// saving. Null when the dialog has no button box.
QPushButton* acceptButton(QFileDialog& dialog) {
    auto* buttons = dialog.findChild<QDialogButtonBox*>("buttonBox");
    return buttons ? buttons->button(dialog.acceptMode() == QFileDialog::AcceptOpen
                                         ? QDialogButtonBox::Open
                                         : QDialogButtonBox::Save)
                   : nullptr;
}

class FileDialogTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        auto real = std::make_unique<RealFileDialogs>();
        // The raw pointer is taken before the move below gives the object to the application. It
        // lets the tests read the recorded messages and owns nothing.
        dialogs = real.get();
        prompts = nullptr;  // replaced
        app->setPrompts(std::move(real));
    }

    // Runs command, and in its file dialog: opens the test's folder when
    // typed is not empty and types it; then checks what the dialog proposes
    // and presses Enter.
    void inFileDialog(int id, const QString& typed, const QString& proposed) {
        // An ASSERT inside the handler leaves only the handler, and a handler that never ran would
        // check nothing. This flag lets the outer function tell that the dialog did appear.
        bool ran = false;
        whenModal<QFileDialog>([&](QFileDialog& dialog) {
            ran = true;
            QLineEdit* field = nameField(dialog);
            ASSERT_NE(nullptr, field);
            if (!typed.isEmpty()) {
                // The folder is set before the name is typed, so a bare name such as "pic"
                // resolves inside the test's folder.
                dialog.setDirectory(dir.path());
                typeInto(field, typed);
            }
            EXPECT_EQ(proposed, field->text());
            ASSERT_NE(nullptr, acceptButton(dialog));
            if (!runUntil([&] { return acceptButton(dialog)->isEnabled(); })) {
                ADD_FAILURE() << "the dialog refuses the name";
                // Closes the dialog by hand, since the command below cannot return while its modal
                // dialog stays open.
                dialog.reject();
                return;
            }
            QTest::keyClick(field, Qt::Key_Return);
            EXPECT_FALSE(dialog.isVisible());
        });
        // The handler has to be registered before this call, which returns only after the dialog
        // has closed.
        ASSERT_TRUE(command(id));
        ASSERT_TRUE(ran);
    }

    RealFileDialogs* dialogs = nullptr;
};

TEST_F(FileDialogTest, ANameTypedWithoutExtensionSavesAndLoadsTheVlmFile) {
    inFileDialog(cmd::kSaveParameterFile, QStringLiteral("pic"), QStringLiteral("pic"));
    ASSERT_EQ(defaultParameterFile(), fileBytes(tempPath("pic.vlm")));
    EXPECT_EQ("pic", document()->GetTitle());

    // Nothing is typed and no folder is set here, so the load succeeds only if the dialog itself
    // proposes the saved name in the right folder.
    inFileDialog(cmd::kLoadParameterFile, QString(), QStringLiteral("pic"));
    EXPECT_EQ(QStringList(), dialogs->messages);
    // The bitmap path is the parameter file's path with its ending changed: pic.vlm gives pic.bmp.
    EXPECT_EQ(tempPath("pic.bmp"), document()->bitmapPath);
}

TEST_F(FileDialogTest, AMissingNameReachesTheLoadCommandWhichReportsIt) {
    inFileDialog(cmd::kLoadParameterFile, QStringLiteral("missing"), QStringLiteral("missing"));
    EXPECT_EQ(QStringList{"Error, Opening File:" + tempPath("missing.vlm")}, dialogs->messages);
    EXPECT_TRUE(document()->bitmapPath.isEmpty());
}

TEST_F(FileDialogTest, AFailedLoadInAMissingFolderIsProposedWholeTheNextTime) {
    // As the command line loads a parameter file.
    const QString missing = tempPath("no such folder/deeper/missing.vlm");
    // The check on the leading "/" below means something only if the path is absolute.
    ASSERT_TRUE(missing.startsWith(u'/'));
    view()->loadParameterFileFrom(missing);
    EXPECT_EQ(QStringList{"Error, Opening File:" + missing}, dialogs->messages);
    // The next Load proposes the same path, its leading "/" included.
    inFileDialog(cmd::kLoadParameterFile, QString(), missing);
    // One message from the direct load above and one from the load through the dialog.
    EXPECT_EQ(2, dialogs->messages.size());
    EXPECT_EQ("Error, Opening File:" + missing, dialogs->messages.back());
}

// Export Boundary Mesh with 3MF chosen: the file dialog proposes and keeps
// the 3MF ending and its filter, refuses "mesh.obj" while it stays open, and
// adds the ending to a name typed without one.
TEST_F(FileDialogTest, TheBoundaryMeshDialogKeepsTheFormatsEnding) {
    whenModal<CBoundaryMeshDlg>([&](CBoundaryMeshDlg& dialog) {
        typeInto(dialog.edit(CBoundaryMeshDlg::kIdLatticeSize), QStringLiteral("8"));
        QWidget* threeMf = dialog.control(CBoundaryMeshDlg::kIdFirstFormat + 3);
        ASSERT_NE(nullptr, threeMf);
        // Clicks in a square at the left edge, where the radio button's indicator sits: at height
        // 20 that is the point (10, 10). The middle of a wide control could lie beyond its label.
        QTest::mouseClick(threeMf, Qt::LeftButton, {},
                          QPoint(threeMf->height() / 2, threeMf->height() / 2));
        click(dialog.control(fw::kIdOk));
    });
    bool ran = false;
    QString refusal;
    whenModal<QFileDialog>([&](QFileDialog& dialog) {
        ran = true;
        QLineEdit* field = nameField(dialog);
        ASSERT_NE(nullptr, field);
        EXPECT_EQ("Velmor1-boundary.3mf", field->text());
        EXPECT_TRUE(dialog.selectedNameFilter().startsWith("3MF Files"))
            << dialog.selectedNameFilter().toStdString();
        dialog.setDirectory(dir.path());
        typeInto(field, QStringLiteral("mesh.obj"));
        // Registered before Enter is pressed, because the refusal is a second modal box opened
        // over the file dialog.
        whenModal<QMessageBox>([&](QMessageBox& box) {
            refusal = box.text();
            box.accept();
        });
        ASSERT_TRUE(runUntil([&] { return acceptButton(dialog)->isEnabled(); }));
        QTest::keyClick(field, Qt::Key_Return);
        // The box may appear only after the key press has returned, so its text is waited for.
        ASSERT_TRUE(runUntil([&] { return !refusal.isEmpty(); }));
        EXPECT_TRUE(dialog.isVisible());
        typeInto(field, QStringLiteral("mesh"));
        ASSERT_TRUE(runUntil([&] { return acceptButton(dialog)->isEnabled(); }));
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_FALSE(dialog.isVisible());
    });
    ASSERT_TRUE(command(cmd::kExportBoundaryMesh));
    ASSERT_TRUE(ran);
    // The export goes on after the command returns; the file is complete only when no export is
    // running.
    ASSERT_TRUE(runUntil([this] { return frame->meshExports().running() == 0; }));
    EXPECT_EQ("The file name must end in .3mf for the format chosen.", refusal);
    // The refusal came in the file dialog's own message box, so nothing was recorded through the
    // prompts.
    EXPECT_EQ(QStringList(), dialogs->messages);
    EXPECT_FALSE(QFileInfo::exists(tempPath("mesh.obj")));
    // A 3MF file is a ZIP archive, and those begin with the bytes "PK".
    EXPECT_TRUE(fileBytes(tempPath("mesh.3mf")).starts_with("PK"))
        << QDir(dir.path()).entryList().join(u' ').toStdString() << " / "
        << frame->frameStatusBar()->messageText().toStdString();
}

}  // namespace
}  // namespace velmora::testing
