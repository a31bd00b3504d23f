// Radio buttons in a template dialog: buttons that follow each other form
// one group, each group is exchanged with an int member as the number of its
// checked button, and groups do not reach into each other.
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "framework/template_dialog.h"
#include "gui_test_fixture.h"

namespace velmora::fw::testing {
namespace {

using Kind = DialogControl::Kind;

constexpr DialogControl kControls[] = {
    {Kind::radioButton, 20, "A0", {5, 5, 40, 10}},
    {Kind::radioButton, 21, "A1", {5, 17, 40, 10}},
    {Kind::label, 0, "between", {5, 29, 40, 8}},
    {Kind::radioButton, 30, "B0", {60, 5, 40, 10}},
    {Kind::radioButton, 31, "B1", {60, 17, 40, 10}},
    {Kind::radioButton, 32, "B2", {60, 29, 40, 10}},
    {Kind::defaultButton, kIdOk, "OK", {5, 45, 40, 14}},
    {Kind::button, kIdCancel, "Cancel", {60, 45, 40, 14}},
};

constexpr DialogTemplate kTemplate{"Radio", {110, 65}, kControls};

class RadioDialog final : public TemplateDialog {
public:
    RadioDialog() : TemplateDialog(kTemplate) {
        setExchange({{20, &first, IntRange{0, 1}}, {30, &second, IntRange{0, 2}}});
    }
    int first = 1;
    int second = 2;

    bool checked(int id) const { return static_cast<QRadioButton*>(control(id))->isChecked(); }
};

using TemplateDialogTest = GuiTest;

TEST_F(TemplateDialogTest, RadioGroupsShowAndReadTheirMembersSeparately) {
    RadioDialog dialog;
    bool shown = false;
    QTimer::singleShot(0, &dialog, [&] {
        shown = true;
        EXPECT_FALSE(dialog.checked(20));
        EXPECT_TRUE(dialog.checked(21));
        EXPECT_FALSE(dialog.checked(30));
        EXPECT_FALSE(dialog.checked(31));
        EXPECT_TRUE(dialog.checked(32));
        // A click on the circle: its group changes, the other keeps its button.
        QWidget* b0 = dialog.control(30);
        QTest::mouseClick(b0, Qt::LeftButton, {}, QPoint(b0->height() / 2, b0->height() / 2));
        EXPECT_TRUE(dialog.checked(30));
        EXPECT_FALSE(dialog.checked(32));
        EXPECT_TRUE(dialog.checked(21));
        dialog.accept();
    });
    EXPECT_EQ(QDialog::Accepted, dialog.exec());
    EXPECT_TRUE(shown);
    EXPECT_EQ(1, dialog.first);
    EXPECT_EQ(0, dialog.second);
}

}  // namespace
}  // namespace velmora::fw::testing
