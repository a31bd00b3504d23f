// What assistive tools hear: every field of a dialog is named by its label,
// and the tool-bar buttons of modes and options stay one kind of button
// whether pressed or not.
#include <QAccessible>
#include <QAccessibleInterface>
#include <QLineEdit>
#include <QToolBar>
#include <map>

#include "framework/frame_tool_bar.h"
#include "framework/standard_commands.h"
#include "tests/app/app_test_fixture.h"
#include "ui/command_ids.h"
#include "ui/coordinates_dialog.h"
#include "ui/light_color_dialog.h"
#include "ui/surface_params_dialog.h"

namespace velmora::testing {
namespace {

// An object without an accessible interface yields an empty name, which then shows up as a
// mismatch in the compared map.
QString accessibleName(QObject* object) {
    QAccessibleInterface* interface = QAccessible::queryAccessibleInterface(object);
    return interface ? interface->text(QAccessible::Name) : QString();
}

// Each field's name, by control number.
std::map<int, QString> fieldNames(const fw::TemplateDialog& dialog) {
    // The control number is found by search: every number from 1000 to 1022 is tried, and the one
    // for which dialog.edit returns this very field becomes the key. An edit outside the range
    // would be missing from the map, and one without a name is entered with an empty string.
    std::map<int, QString> names;
    for (QLineEdit* field : dialog.findChildren<QLineEdit*>())
        for (int id = 1000; id <= 1022; ++id)
            if (dialog.edit(id) == field) names[id] = accessibleName(field);
    return names;
}

using AccessibilityTest = AppTest;

TEST_F(AccessibilityTest, EveryDialogFieldIsNamedByItsLabel) {
    // The maps are compared whole, so an extra, missing or renumbered field fails the test as well
    // as a wrong name. Number 1006 has no entry here, so an edit field found under it would fail
    // too.
    const std::map<int, QString> coordinates = {{1000, "Mesh Size"}, {1001, "cr"},
                                                {1002, "ci"},        {1003, "cj"},
                                                {1004, "ck"},        {1005, "Max Iterations"},
                                                {1007, "Clipping"},  {1008, "Magnification"},
                                                {1009, "Width"},     {1010, "Height"}};
    // The temporary dialog lives until the names are collected and is not shown by the test.
    EXPECT_EQ(coordinates, fieldNames(CCoordinatesDlg()));

    // The numbers do not follow the order of the channels: the offsets are 1006, 1003 and 1004,
    // the scaling factors 1001, 1005 and 1002.
    const std::map<int, QString> colors = {
        {1006, "starting offsets red"},  {1003, "starting offsets green"},
        {1004, "starting offsets blue"}, {1001, "scaling factors red"},
        {1005, "scaling factors green"}, {1002, "scaling factors blue"},
        {1008, "Ambient red"},           {1009, "Ambient green"},
        {1010, "Ambient blue"},          {1011, "Diffuse red"},
        {1012, "Diffuse green"},         {1013, "Diffuse blue"},
        {1014, "Specular red"},          {1015, "Specular green"},
        {1016, "Specular blue"},         {1017, "Specular Ref red"},
        {1018, "Specular Ref green"},    {1019, "Specular Ref blue"},
        {1020, "Light Position X"},      {1021, "Light Position Y"},
        {1022, "Light Position Z"}};
    EXPECT_EQ(colors, fieldNames(CLightColorDlg()));

    const std::map<int, QString> surface = {
        {1000, "Factor1"}, {1001, "Factor2"}, {1002, "Factor3"}, {1003, "Factor4"}};
    EXPECT_EQ(surface, fieldNames(CSurfaceParamsDlg()));
}

TEST_F(AccessibilityTest, ModeAndOptionButtonsStayOneKindOfButton) {
    struct Case {
        int id;
        QString name;
    };
    const Case cases[] = {
        {cmd::kDrawQuaternion, "Draw3D Quaternion"},
        {cmd::kDrawSurfacePlot, "Draw 3D Surface Plot"},
        {cmd::kJulia, "Julia"},
    };
    // The accessible interface belongs to the widget the tool bar made for the action, not to the
    // action itself.
    const auto interfaceOf = [this](int id) {
        return QAccessible::queryAccessibleInterface(
            frame->toolBar()->widgetForAction(toolButton(id)));
    };
    // Pressed and not pressed, both ways round.
    for (const bool cloud : {true, false, true}) {
        SCOPED_TRACE(cloud ? "cloud, Julia on" : "surface, Julia off");
        ASSERT_TRUE(command(cloud ? cmd::kDrawQuaternion : cmd::kDrawSurfacePlot));
        // The Julia flag is written straight into the view, with no command to refresh the
        // buttons, so updateToolBarStates runs before their states are read.
        view()->juliaMode = cloud ? 1 : 0;
        frame->updateToolBarStates();
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name.toStdString());
            QAccessibleInterface* button = interfaceOf(c.id);
            ASSERT_NE(nullptr, button);
            EXPECT_EQ(QAccessible::PushButton, button->role());
            EXPECT_TRUE(button->state().checkable);
            const bool pressed = toolButton(c.id)->isChecked();
            // Qt keeps the flag as a one-bit number, hence the cast to bool.
            EXPECT_EQ(pressed, static_cast<bool>(button->state().checked));
            // With cloud true the quaternion and Julia buttons are down and the surface button is
            // up; with cloud false it is the reverse.
            EXPECT_EQ(c.id == cmd::kDrawSurfacePlot ? !cloud : cloud, pressed);
            EXPECT_EQ(c.name, button->text(QAccessible::Name));
        }
    }
    // A button that is no toggle stays Qt's plain push button.
    QAccessibleInterface* about = interfaceOf(cmd::kAppAbout);
    ASSERT_NE(nullptr, about);
    EXPECT_EQ(QAccessible::PushButton, about->role());
    EXPECT_FALSE(about->state().checkable);
}

}  // namespace
}  // namespace velmora::testing
