/*
 * Describes the About box as a constant table of controls and leaves the making of the widgets to
 * the template dialog; the constructor then adds the one thing the table can't hold, the icon's
 * picture.
 */
#include "app/about_dialog.h"

#include <QLabel>

#include "ui/tool_bar_pictures.h"

namespace velmora {

namespace {

using Kind = fw::DialogControl::Kind;

// The control that shows the program's icon.
constexpr int kProgramIcon = 128;

constexpr fw::DialogControl kControls[] = {
    {Kind::icon, kProgramIcon, nullptr, {11, 21, 20, 20}},
    {Kind::label, 0, "Quaternion fractals in three dimensions.", {49, 18, 143, 8}},
    {Kind::defaultButton, fw::kIdOk, "OK", {95, 95, 32, 14}},
    {Kind::label, 0, "Made by the Velmora developers.", {49, 34, 125, 8}},
    {Kind::groupBox, 0, "Velmora Version 0.00003", {7, 4, 208, 46}},
    {Kind::label, 0, "The image can be rotated by using the UP, DOWN, LEFT,", {13, 57, 185, 8}},
    {Kind::label, 0, "and RIGHT arrow keys.", {28, 70, 76, 8}},
};

constexpr fw::DialogTemplate kTemplate{"About Velmora", {224, 117}, kControls};

}  // namespace

CAboutDlg::CAboutDlg(QWidget* parent) : fw::TemplateDialog(kTemplate, parent) {
    // The base class has been given the template by now, so the icon's label can be looked up by
    // its control number; if there is none, the box goes without a picture.
    if (QLabel* icon = label(kProgramIcon)) icon->setPixmap(applicationIcon().pixmap(32, 32));
}

}  // namespace velmora
