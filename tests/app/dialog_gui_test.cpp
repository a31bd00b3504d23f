// The four dialogs and the About box, opened by their commands and typed
// into through their fields as a user does.
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <map>
#include <string>

#include "app/about_dialog.h"
#include "fractal/geometry_memory.h"
#include "framework/standard_commands.h"
#include "tests/app/app_test_fixture.h"
#include "ui/command_ids.h"
#include "ui/coordinates_dialog.h"
#include "ui/light_color_dialog.h"
#include "ui/status_dialog.h"
#include "ui/surface_params_dialog.h"

namespace velmora::testing {
namespace {

// Field number and the text typed into it.
using Entries = std::vector<std::pair<int, QString>>;

std::map<int, QString> shownTexts(const fw::TemplateDialog& dialog,
                                  std::initializer_list<int> ids) {
    std::map<int, QString> texts;
    for (int id : ids)
        texts[id] = dialog.edit(id) ? dialog.edit(id)->text() : QStringLiteral("<none>");
    return texts;
}

// findChildren goes down through all levels, so labels inside group boxes count too. Group box
// titles and button texts are not labels and do not appear here.
QStringList labelTexts(const QWidget& dialog) {
    QStringList texts;
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        if (!label->text().isEmpty()) texts << label->text();
    return texts;
}

class DialogTest : public AppTest {
protected:
    // Opens the dialog with its command and runs script in it.
    template <typename Dialog>
    void inDialog(int commandId, std::function<void(Dialog&)> script) {
        // Set by reference from inside the script. Without it, a command that opens no dialog
        // would skip every check in the script and still pass.
        bool ran = false;
        whenModal<Dialog>([&](Dialog& dialog) {
            ran = true;
            script(dialog);
        });
        // The script is registered before the command, because it has to have run by the time the
        // command returns. It must close the dialog itself. A failed ASSERT leaves only this
        // helper, and the calling test goes on with its next line.
        ASSERT_TRUE(command(commandId));
        ASSERT_TRUE(ran);
    }

    // Types the entries, presses OK, and expects the dialog to refuse with
    // message, the focus on the field focusId with its whole text selected.
    // Then Cancel.
    template <typename Dialog>
    void expectRefused(int commandId, const Entries& entries, const QString& message, int focusId) {
        // The count is taken relative to earlier messages, so one test can call this helper
        // several times in a row.
        const std::size_t messagesBefore = prompts->messages().size();
        inDialog<Dialog>(commandId, [&](Dialog& dialog) {
            // Typed in the order listed, which need not be the order in which the dialog checks
            // its fields. Cases with two bad entries rely on that difference.
            for (const auto& [id, text] : entries) typeInto(dialog.edit(id), text);
            click(dialog.control(fw::kIdOk));
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(dialog.edit(focusId), dialog.focusWidget());
            QLineEdit* field = dialog.edit(focusId);
            EXPECT_EQ(field->text(), field->selectedText());
            // After the refusal the dialog is still open, and the command can return only once it
            // is closed.
            click(dialog.control(fw::kIdCancel));
        });
        // Exactly one message for one press of OK. The ASSERT also keeps back() below from being
        // called on an empty list.
        ASSERT_EQ(messagesBefore + 1, prompts->messages().size());
        EXPECT_EQ(message, prompts->messages().back().text);
    }
};

// ---- Coordinates ----

TEST_F(DialogTest, CoordinatesShowsTheFieldsAndOkWithoutChangeFitsAndRestarts) {
    showFinishedCloud();
    // A picture size the window has not taken yet.
    view()->imageWidth = 400;
    view()->imageHeight = 300;
    QSize sizeWhenOpened;
    inDialog<CCoordinatesDlg>(cmd::kParametersDialog, [&](CCoordinatesDlg& dialog) {
        // Read while the dialog is open and before OK: still 320 by 240, so the pending 400 by 300
        // reaches the window through OK and not through opening the dialog.
        sizeWhenOpened = view()->size();
        EXPECT_EQ("Coordinates", dialog.windowTitle());
        EXPECT_EQ(dialog.control(fw::kIdOk), dialog.focusWidget());
        // Fields 1009 and 1010 show the pending picture size, 400 and 300, not the size the window
        // has at this moment.
        const std::map<int, QString> expected = {
            {1000, "80"}, {1001, "-0.83"}, {1002, "0.1"}, {1003, "0.3"}, {1004, "0"},
            {1005, "15"}, {1007, "2.2"},   {1008, "1.2"}, {1009, "400"}, {1010, "300"}};
        EXPECT_EQ(expected,
                  shownTexts(dialog, {1000, 1001, 1002, 1003, 1004, 1005, 1007, 1008, 1009, 1010}));
        click(dialog.control(fw::kIdOk));
    });
    EXPECT_EQ(QSize(320, 240), sizeWhenOpened);
    EXPECT_EQ(QSize(400, 300), view()->size());
    EXPECT_EQ(1, view()->isCalculating);
    EXPECT_EQ(1, view()->restartPending);
    EXPECT_TRUE(prompts->messages().empty());
}

// Spellings and limits that must be accepted: spaces around an integer, a number without its
// leading zero, and 8000 and 1 as the two ends of the size range. "0.0" counts as zero here, while
// the refusal test below expects "-0" to be turned down.
TEST_F(DialogTest, CoordinatesTakesTypedValues) {
    inDialog<CCoordinatesDlg>(cmd::kParametersDialog, [&](CCoordinatesDlg& dialog) {
        typeInto(dialog.edit(1005), " 12 ");
        typeInto(dialog.edit(1001), ".5");
        typeInto(dialog.edit(1002), "0.0");
        typeInto(dialog.edit(1009), "8000");
        typeInto(dialog.edit(1010), "1");
        typeInto(dialog.edit(1007), "1.75");
        typeInto(dialog.edit(1000), "40");
        click(dialog.control(fw::kIdOk));
    });
    EXPECT_TRUE(prompts->messages().empty());
    EXPECT_EQ(12, view()->maxIterations);
    EXPECT_EQ(0.5, view()->cr);
    EXPECT_EQ(0.0, view()->ci);
    EXPECT_EQ(8000, view()->imageWidth);
    EXPECT_EQ(1, view()->imageHeight);
    EXPECT_EQ(1.75f, view()->clipping);
    EXPECT_EQ(40, view()->meshSize);
    // Surface mode: the restart made a new mesh of the new size.
    waitForSurface();
    EXPECT_EQ(40, view()->gridN);
    // A mesh of 40 cells a side has 41 nodes a side, so 41 * 41 = 1681 nodes.
    EXPECT_EQ(std::size_t{41 * 41}, view()->meshNodeCount);
}

TEST_F(DialogTest, CoordinatesRefusesBadEntriesAndKeepsTheDialogOpen) {
    // One refused input. The name goes into the failure trace, and focusId is the field the dialog
    // must object to, not necessarily the first one typed.
    struct Case {
        const char* name;
        Entries entries;
        QString message;
        int focusId;
    };
    // 8001 and 0 lie just outside the accepted 1 to 8000. In "height before width" both fields are
    // wrong and would give the same message, so only the focus on 1010 shows that the height is
    // checked first. 2000000000 still fits an int, so it is refused for memory and not as a
    // malformed integer.
    const Case cases[] = {
        {"width too large", {{1009, "8001"}}, "Please enter an integer between 1 and 8000.", 1009},
        {"width 0", {{1009, "0"}}, "Please enter an integer between 1 and 8000.", 1009},
        {"height before width",
         {{1009, "8001"}, {1010, "0"}},
         "Please enter an integer between 1 and 8000.",
         1010},
        {"letter after the digits", {{1005, "12a"}}, "Please enter an integer.", 1005},
        {"minus zero", {{1001, "-0"}}, "Please enter a number.", 1001},
        {"empty", {{1002, ""}}, "Please enter a number.", 1002},
        {"mesh size beyond memory",
         {{1000, "2000000000"}},
         QString::fromStdString("Please enter a mesh size of at most " +
                                std::to_string(largestUsableMeshSize()) + "."),
         1000},
    };
    // Leaves no calculation running, so a nonzero isCalculating in the loop can only come from the
    // dialog.
    showFinishedCloud();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one view. Each ends with Cancel, so the next starts from the same
        // untouched values.
        expectRefused<CCoordinatesDlg>(cmd::kParametersDialog, c.entries, c.message, c.focusId);
        // Cancel afterwards: nothing changed, nothing restarted.
        EXPECT_EQ(320, view()->imageWidth);
        EXPECT_EQ(240, view()->imageHeight);
        EXPECT_EQ(15, view()->maxIterations);
        EXPECT_EQ(-0.83, view()->cr);
        EXPECT_EQ(80, view()->meshSize);
        EXPECT_EQ(0, view()->isCalculating);
    }
}

TEST_F(DialogTest, LargestUsableMeshSizeIsTheLastThatFitsMemory) {
    const int largest = largestUsableMeshSize();
    // 80 is the mesh size the Coordinates dialog shows by default, so the default has to lie below
    // the limit.
    EXPECT_GT(largest, 80);
    EXPECT_TRUE(meshSizeFitsMemory(largest));
    EXPECT_FALSE(meshSizeFitsMemory(largest + 1));
}

TEST_F(DialogTest, JuliaOpensTheCoordinatesAndCancelLeavesItOnWithoutRestart) {
    showFinishedCloud();
    // Julia mode is switched on by the command itself and not by OK: Cancel drops the entries and
    // the restart but leaves the mode and its menu check on.
    inDialog<CCoordinatesDlg>(
        cmd::kJulia, [](CCoordinatesDlg& dialog) { click(dialog.control(fw::kIdCancel)); });
    EXPECT_EQ(1, view()->juliaMode);
    EXPECT_TRUE(state(cmd::kJulia).checked());
    EXPECT_EQ(0, view()->isCalculating);

    // Off again: no dialog, a restart.
    ASSERT_TRUE(command(cmd::kJulia));
    EXPECT_EQ(0, view()->juliaMode);
    EXPECT_EQ(1, view()->isCalculating);
    // Brings isCalculating back to 0, so the last check of this test proves a restart by the third
    // command and not a leftover of the second.
    finishCalculation();

    // On with OK: stored, restarted.
    inDialog<CCoordinatesDlg>(cmd::kJulia, [](CCoordinatesDlg& dialog) {
        typeInto(dialog.edit(1004), "0.25");
        click(dialog.control(fw::kIdOk));
    });
    EXPECT_EQ(1, view()->juliaMode);
    EXPECT_EQ(0.25, view()->ck);
    EXPECT_EQ(1, view()->isCalculating);
}

// ---- Light and color parameters ----

TEST_F(DialogTest, ColorsShowsTheValuesAndOkRepaintsWithoutRestart) {
    showFinishedCloud();
    const int points = view()->totalVertices;
    // Counting starts before the dialog opens, so a repaint that arrives before the wait at the
    // end is not missed.
    PaintCount paints(view());
    inDialog<CLightColorDlg>(cmd::kColorsDialog, [&](CLightColorDlg& dialog) {
        EXPECT_EQ("light and color parameters", dialog.windowTitle());
        EXPECT_EQ(dialog.edit(1006), dialog.focusWidget());
        const std::map<int, QString> expected = {
            {1006, "222"}, {1003, "222"}, {1004, "222"}, {1001, "111"}, {1005, "111"},
            {1002, "111"}, {1008, "0.6"}, {1009, "0.2"}, {1010, "0.3"}, {1011, "0.4"},
            {1012, "0.3"}, {1013, "0.5"}, {1014, "0.6"}, {1015, "0.8"}, {1016, "0.9"},
            {1017, "1"},   {1018, "1"},   {1019, "1"},   {1020, "0"},   {1021, "150"},
            {1022, "150"}};
        // The ids may stand in any order, since both maps sort by field number.
        EXPECT_EQ(expected, shownTexts(dialog, {1006, 1003, 1004, 1001, 1005, 1002, 1008,
                                                1009, 1010, 1011, 1012, 1013, 1014, 1015,
                                                1016, 1017, 1018, 1019, 1020, 1021, 1022}));
        // Values the dialog takes without a range check.
        typeInto(dialog.edit(1018), "1.5");   // Specular Ref green
        typeInto(dialog.edit(1014), "1.5");   // Specular red
        typeInto(dialog.edit(1001), "-5");    // red scaling factor
        typeInto(dialog.edit(1022), "-2e6");  // light position z
        typeInto(dialog.edit(1003), "0");     // green offset
        click(dialog.control(fw::kIdOk));
    });
    // All five entries pass, although an ambient value of 1.5 is refused in the next test: the
    // range check belongs to particular fields, not to every color value.
    EXPECT_TRUE(prompts->messages().empty());
    EXPECT_EQ(1.5f, view()->materialSpecular[1]);
    EXPECT_EQ(1.5f, view()->lightSpecular[0]);
    EXPECT_EQ(-5, view()->colorScale[0]);
    // Exponent notation is accepted. Two million is a whole number below 2^24, so the float holds
    // it exactly and the comparison needs no tolerance.
    EXPECT_EQ(-2e6f, view()->lightPosition[2]);
    EXPECT_EQ(0, view()->colorOffset[1]);
    // A repaint, no new calculation.
    EXPECT_EQ(0, view()->isCalculating);
    EXPECT_EQ(points, view()->totalVertices);
    // The repaint comes through the event loop after the command has returned, so the test waits
    // for it instead of checking at once.
    EXPECT_TRUE(runUntil([&] { return paints.frames > 0; }));
}

TEST_F(DialogTest, ColorsRefusesValuesOutOfTheirRangeInExchangeOrder) {
    struct Case {
        const char* name;
        Entries entries;
        QString message;
        int focusId;
    };
    // 256 and -1 lie just outside 0 to 255. In the last case 1006 is typed first and both entries
    // give the same message, yet the focus must land on 1002: the dialog's exchange order decides,
    // not the typing order.
    const Case cases[] = {
        {"ambient red 1.5", {{1008, "1.5"}}, "Please enter a number between 0 and 1.", 1008},
        {"specular ref blue -0.1",
         {{1019, "-0.1"}},
         "Please enter a number between 0 and 1.",
         1019},
        {"offset 256", {{1004, "256"}}, "Please enter an integer between 0 and 255.", 1004},
        {"offset -1", {{1006, "-1"}}, "Please enter an integer between 0 and 255.", 1006},
        {"blue scaling before red offset",
         {{1006, "x"}, {1002, "y"}},
         "Please enter an integer.",
         1002},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectRefused<CLightColorDlg>(cmd::kColorsDialog, c.entries, c.message, c.focusId);
        EXPECT_EQ(0.6f, view()->lightAmbient[0]);
        EXPECT_EQ(222, view()->colorOffset[0]);
        EXPECT_EQ(111, view()->colorScale[2]);
    }
}

// ---- Surface parameters ----

TEST_F(DialogTest, SurfaceParametersShowTheFactorsAndOkRestarts) {
    showFinishedCloud();
    inDialog<CSurfaceParamsDlg>(cmd::kSurfaceParameters, [](CSurfaceParamsDlg& dialog) {
        EXPECT_EQ("Surface Parameters", dialog.windowTitle());
        const std::map<int, QString> expected = {
            {1000, "0.04"}, {1001, "0.033"}, {1002, "4"}, {1003, "0.01"}};
        EXPECT_EQ(expected, shownTexts(dialog, {1000, 1001, 1002, 1003}));
        click(dialog.control(fw::kIdCancel));
    });
    // Opening and cancelling starts nothing, so the restart checked further down comes from OK
    // alone.
    EXPECT_EQ(0, view()->isCalculating);

    inDialog<CSurfaceParamsDlg>(cmd::kSurfaceParameters, [](CSurfaceParamsDlg& dialog) {
        typeInto(dialog.edit(1003), "-0.5");
        click(dialog.control(fw::kIdOk));
    });
    EXPECT_EQ(-0.5, view()->sFactor04);
    EXPECT_EQ(1, view()->isCalculating);
    EXPECT_EQ(1, view()->restartPending);
    // The restart has to finish before the dialog is used again, so that the refusal below starts
    // from a settled view.
    finishCalculation();

    expectRefused<CSurfaceParamsDlg>(cmd::kSurfaceParameters, {{1001, "abc"}},
                                     "Please enter a number.", 1001);
    EXPECT_EQ(0.033, view()->sFactor02);
}

// ---- Every dialog ----

TEST_F(DialogTest, NumbersBeyondTheirFieldsTypeAreRefusedAsNotNumbers) {
    // Stored, they would be infinity: shown as "inf" the next time, which OK
    // then refuses.
    const QString notANumber = QStringLiteral("Please enter a number.");
    {
        // The largest double is about 1.8e308, so 1e400 has no finite value.
        SCOPED_TRACE("cr, a double");
        expectRefused<CCoordinatesDlg>(cmd::kParametersDialog, {{1001, "1e400"}}, notANumber, 1001);
        EXPECT_EQ(-0.83, view()->cr);
    }
    {
        SCOPED_TRACE("magnification, a double");
        expectRefused<CCoordinatesDlg>(cmd::kParametersDialog, {{1008, "-1e400"}}, notANumber,
                                       1008);
        EXPECT_EQ(1.2, view()->magnification);
    }
    {
        // 1e39 would fit a double but exceeds the largest float, about 3.4e38. The refusal
        // therefore depends on the type behind the field.
        SCOPED_TRACE("clipping, a float");
        expectRefused<CCoordinatesDlg>(cmd::kParametersDialog, {{1007, "1e39"}}, notANumber, 1007);
        EXPECT_EQ(2.2f, view()->clipping);
    }
    {
        SCOPED_TRACE("light position x, a float");
        expectRefused<CLightColorDlg>(cmd::kColorsDialog, {{1020, "1e39"}}, notANumber, 1020);
        EXPECT_EQ(0.0f, view()->lightPosition[0]);
    }
    {
        SCOPED_TRACE("Factor4, a double");
        expectRefused<CSurfaceParamsDlg>(cmd::kSurfaceParameters, {{1003, "1e400"}}, notANumber,
                                         1003);
        EXPECT_EQ(0.01, view()->sFactor04);
    }
    // The largest numbers of each type pass, and show again as numbers.
    inDialog<CCoordinatesDlg>(cmd::kParametersDialog, [](CCoordinatesDlg& dialog) {
        // The largest number of fifteen digits that a double can hold: its maximum is
        // 1.7976931348623157e308, and a last digit one higher, ...232, would overflow.
        typeInto(dialog.edit(1001), "1.79769313486231e308");
        typeInto(dialog.edit(1007), "3.4028235e38");
        click(dialog.control(fw::kIdOk));
    });
    // The five refusals above left one message each. A count that stays at five means neither OK
    // in this part was refused.
    EXPECT_EQ(5u, prompts->messages().size());
    inDialog<CCoordinatesDlg>(cmd::kParametersDialog, [](CCoordinatesDlg& dialog) {
        EXPECT_EQ("1.79769313486231e+308", dialog.edit(1001)->text());
        // A float shows with six significant digits. 3.40282e+38 is rounded down from the maximum,
        // so the second OK can read it back.
        EXPECT_EQ("3.40282e+38", dialog.edit(1007)->text());
        click(dialog.control(fw::kIdOk));
    });
    EXPECT_EQ(5u, prompts->messages().size());
}

// ---- Status and About ----

TEST_F(DialogTest, StatusShowsThePointCountOfTheLastCalculation) {
    // Opens the Status dialog and returns its count. The lambda returns a value, so it uses
    // EXPECT: ASSERT works only in functions returning void.
    const auto shown = [this] {
        QString count;
        QStringList labels;
        inDialog<CStatusDlg>(cmd::kParameterStatus, [&](CStatusDlg& dialog) {
            EXPECT_EQ("Status Dialog", dialog.windowTitle());
            count = dialog.label(1007)->text();
            labels = labelTexts(dialog);
            click(dialog.control(fw::kIdOk));
        });
        EXPECT_TRUE(labels.contains("Total Vertices = "));
        return count;
    };
    EXPECT_EQ("0", shown());
    showFinishedCloud();
    EXPECT_EQ("1476", shown());
    // While the next one runs, the last count stays.
    ASSERT_TRUE(command(cmd::kFormulaSphere));
    // One step gets the sphere's calculation under way without completing it, so the count must
    // still be that of the finished cloud.
    ASSERT_TRUE(command(cmd::kCalculationStep));
    EXPECT_EQ("1476", shown());
}

TEST_F(DialogTest, AboutBoxShowsTheProgramAndHowToTurnThePicture) {
    bool ran = false;
    whenModal<CAboutDlg>([&](CAboutDlg& about) {
        ran = true;
        EXPECT_EQ("About Velmora", about.windowTitle());
        const QStringList labels = labelTexts(about);
        // The sentence is split over two labels, and contains compares whole entries, so each part
        // is looked up separately.
        EXPECT_TRUE(labels.contains("The image can be rotated by using the UP, DOWN, LEFT,"));
        EXPECT_TRUE(labels.contains("and RIGHT arrow keys."));
        QStringList boxes;
        for (const QGroupBox* box : about.findChildren<QGroupBox*>()) boxes << box->title();
        // Comparing whole lists also demands that the box has exactly one group box.
        EXPECT_EQ(QStringList{"Velmora Version 0.00003"}, boxes);
        QTest::keyClick(&about, Qt::Key_Escape);
    });
    ASSERT_TRUE(command(cmd::kAppAbout));
    EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace velmora::testing
