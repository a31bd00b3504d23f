// The keyboard in the four dialogs as a user meets it, and where dialogs open.
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/about_dialog.h"
#include "framework/standard_commands.h"
#include "tests/app/app_test_fixture.h"
#include "ui/command_ids.h"
#include "ui/coordinates_dialog.h"

namespace velmora::testing {
namespace {

// Presses Tab until the button has the focus.
void tabTo(QDialog& dialog, QWidget* button) {
    // The cap of 40 ends the loop when the button cannot be reached by Tab. The focused widget is
    // read anew for each press, because every Tab moves the focus on.
    for (int presses = 0; presses < 40 && dialog.focusWidget() != button; ++presses)
        QTest::keyClick(dialog.focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(button, dialog.focusWidget());
}

class DialogKeysTest : public AppTest {
protected:
    // Runs the dialog of commandId: types 40 into the field fieldId (0:
    // none), puts the focus on the button buttonId with Tab and presses
    // Enter. The dialog's result.
    int pressEnterOn(int commandId, int fieldId, int buttonId) {
        // Neither Rejected (0) nor Accepted (1), so a script that never ran cannot pass for
        // either.
        int result = -1;
        bool closed = false;
        // Waits for the common base class, so one helper serves all four dialogs.
        whenModal<fw::TemplateDialog>([&](fw::TemplateDialog& dialog) {
            if (fieldId != 0) typeInto(dialog.edit(fieldId), QStringLiteral("40"));
            tabTo(dialog, dialog.control(buttonId));
            QTest::keyClick(dialog.focusWidget(), Qt::Key_Return);
            // Read right after Enter, inside the script, while the dialog object still exists.
            closed = !dialog.isVisible();
            result = dialog.result();
        });
        EXPECT_TRUE(command(commandId));
        EXPECT_TRUE(closed);
        return result;
    }
};

TEST_F(DialogKeysTest, EnterOnTheFocusedCancelButtonCancelsEveryDialog) {
    struct Case {
        int command;
        int field;
    };
    // Each dialog gets a field whose typed 40 must be discarded. Status has nothing to type into,
    // hence 0.
    const Case cases[] = {{cmd::kParametersDialog, 1000},
                          {cmd::kColorsDialog, 1006},
                          {cmd::kSurfaceParameters, 1000},
                          {cmd::kParameterStatus, 0}};
    showFinishedCloud();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // Enter has to press the focused Cancel button. Were it to reach OK instead, the
        // Coordinates dialog would store 40 as the mesh size and restart.
        EXPECT_EQ(QDialog::Rejected, pressEnterOn(c.command, c.field, fw::kIdCancel));
        EXPECT_EQ(80, view()->meshSize);
        EXPECT_EQ(0, view()->isCalculating);
    }
}

TEST_F(DialogKeysTest, EnterOnCancelAfterJuliaLeavesJuliaOnWithoutRestart) {
    showFinishedCloud();
    EXPECT_EQ(QDialog::Rejected, pressEnterOn(cmd::kJulia, 1000, fw::kIdCancel));
    EXPECT_EQ(1, view()->juliaMode);
    EXPECT_EQ(80, view()->meshSize);
    EXPECT_EQ(0, view()->isCalculating);
}

TEST_F(DialogKeysTest, EnterInAFieldOrOnOkConfirms) {
    showFinishedCloud();
    int result = -1;
    whenModal<CCoordinatesDlg>([&](CCoordinatesDlg& dialog) {
        typeInto(dialog.edit(1000), QStringLiteral("40"));
        // Enter goes to the field itself, with no button focused, and must still confirm the
        // dialog.
        QTest::keyClick(dialog.edit(1000), Qt::Key_Return);
        result = dialog.result();
    });
    ASSERT_TRUE(command(cmd::kParametersDialog));
    EXPECT_EQ(QDialog::Accepted, result);
    EXPECT_EQ(40, view()->meshSize);
    finishCalculation();
    EXPECT_EQ(QDialog::Accepted, pressEnterOn(cmd::kParametersDialog, 1000, fw::kIdOk));
}

// A dialog belongs to the main window: it opens centred on it.
TEST_F(DialogKeysTest, DialogsOpenCentredOnTheMainWindow) {
    frame->setGeometry(40, 60, 900, 700);
    // The window manager applies a new geometry in its own time. Opening a dialog earlier could
    // centre it on the old position.
    ASSERT_TRUE(runUntil([this] { return frame->geometry() == QRect(40, 60, 900, 700); }));
    const auto expectCentred = [this](QDialog& dialog) {
        EXPECT_EQ(frame, dialog.parentWidget());
        // The position counts only once the dialog is really on the screen, so the offset is
        // measured after that.
        EXPECT_TRUE(
            runUntil([&] { return dialog.isVisible() && dialog.windowHandle()->isExposed(); }));
        const QPoint offset = dialog.geometry().center() - frame->geometry().center();
        // The sum of the horizontal and vertical distances: an offset of (0, -28) gives 28 and
        // passes, (30, 20) gives 50 and fails.
        EXPECT_LE(offset.manhattanLength(), 40) << offset.x() << "," << offset.y();
        dialog.reject();
    };
    whenModal<CCoordinatesDlg>(expectCentred);
    ASSERT_TRUE(command(cmd::kParametersDialog));
    whenModal<CAboutDlg>(expectCentred);
    ASSERT_TRUE(command(cmd::kAppAbout));
}

}  // namespace
}  // namespace velmora::testing
