/*
 * Lays out the light and colour dialog and connects its 21 edit fields to the arrays of
 * CLightColorDlg. Two small helpers build the repeated rows of the control table, and the
 * constructor's exchange list maps each control number to one array element, with a range where
 * one applies. The layout order and the exchange order are independent of each other; only the
 * numbers join them.
 */
#include "ui/light_color_dialog.h"

namespace velmora {

namespace {

using Kind = fw::DialogControl::Kind;

// name: the row's label and the column's, as assistive tools read the field.
constexpr fw::DialogControl edit(int id, int x, int y, const char* name) {
    // All fields are 30 by 14, so the rows differ only in position, number and name.
    return {Kind::edit, id, name, {x, y, 30, 14}};
}
// The default width of 50 is for the captions beside the rows; the colour heads pass 25 and the
// axis letters 10.
constexpr fw::DialogControl label(const char* text, int x, int y, int width = 50) {
    return {Kind::label, 0, text, {x, y, width, 8}};
}

// The 21 fields row by row, then the buttons among the labels.
constexpr fw::DialogControl kControls[] = {
    edit(1006, 19, 26, "starting offsets red"),
    edit(1003, 53, 26, "starting offsets green"),
    edit(1004, 89, 26, "starting offsets blue"),
    edit(1001, 19, 42, "scaling factors red"),
    edit(1005, 53, 42, "scaling factors green"),
    edit(1002, 89, 42, "scaling factors blue"),
    edit(1008, 21, 90, "Ambient red"),
    edit(1009, 55, 90, "Ambient green"),
    edit(1010, 90, 90, "Ambient blue"),
    edit(1011, 21, 106, "Diffuse red"),
    edit(1012, 55, 106, "Diffuse green"),
    edit(1013, 90, 106, "Diffuse blue"),
    edit(1014, 21, 122, "Specular red"),
    edit(1015, 55, 122, "Specular green"),
    edit(1016, 90, 122, "Specular blue"),
    edit(1017, 21, 138, "Specular Ref red"),
    edit(1018, 55, 138, "Specular Ref green"),
    edit(1019, 90, 138, "Specular Ref blue"),
    edit(1020, 21, 167, "Light Position X"),
    edit(1021, 55, 167, "Light Position Y"),
    edit(1022, 90, 167, "Light Position Z"),
    {Kind::groupBox, 0, "Surface Colors", {3, 0, 182, 60}},
    label("red", 28, 13, 25),
    label("green", 59, 13, 25),
    label("blue", 97, 13, 25),
    label("starting offsets", 124, 29),
    label("scaling factors", 124, 46),
    {Kind::defaultButton, fw::kIdOk, "OK", {99, 190, 50, 14}},
    {Kind::button, fw::kIdCancel, "Cancel", {43, 190, 50, 14}},
    {Kind::groupBox, 0, "light Properties", {5, 64, 182, 120}},
    label("red", 30, 77, 25),
    label("green", 61, 77, 25),
    label("blue", 98, 77, 25),
    label("Ambient", 125, 93),
    label("Diffuse", 125, 110),
    label("Specular", 125, 126),
    label("Specular Ref", 125, 142),
    label("X", 32, 155, 10),
    label("Y", 67, 155, 10),
    label("Z", 99, 155, 10),
    label("Light Position", 125, 171),
};

constexpr fw::DialogTemplate kTemplate{"light and color parameters", {192, 210}, kControls};

// Applies to the starting offsets only; the scaling factors are exchanged without a range.
constexpr fw::IntRange kOffsetRange{0, 255};
// Keeps the ambient and diffuse light between 0 and 1. The light position holds coordinates and
// not shares, so it has no range.
constexpr fw::FloatRange kUnitRange{0, 1};

}  // namespace

// The control numbers do not follow the colours: for the scaling factors 1001 is red, 1005 green
// and 1002 blue. Check a number against the names in kControls before changing a row; a mix-up
// compiles and silently swaps two colours.
CLightColorDlg::CLightColorDlg(QWidget* parent) : fw::TemplateDialog(kTemplate, parent) {
    // Positions within each colour array; the light position uses 0, 1 and 2 for X, Y and Z
    // instead.
    constexpr int kRed = 0, kGreen = 1, kBlue = 2;
    // The order of exchange decides which refusal is reported first.
    setExchange({
        {1002, &colorScale[kBlue]},
        {1005, &colorScale[kGreen]},
        {1001, &colorScale[kRed]},
        {1004, &colorOffset[kBlue], kOffsetRange},
        {1003, &colorOffset[kGreen], kOffsetRange},
        {1006, &colorOffset[kRed], kOffsetRange},
        {1010, &lightAmbient[kBlue], kUnitRange},
        {1008, &lightAmbient[kRed], kUnitRange},
        {1013, &lightDiffuse[kBlue], kUnitRange},
        {1012, &lightDiffuse[kGreen], kUnitRange},
        {1009, &lightAmbient[kGreen], kUnitRange},
        {1011, &lightDiffuse[kRed], kUnitRange},
        {1016, &lightSpecular[kBlue]},
        {1015, &lightSpecular[kGreen]},
        {1014, &lightSpecular[kRed]},
        {1020, &lightPosition[0]},
        {1021, &lightPosition[1]},
        {1022, &lightPosition[2]},
        {1019, &materialSpecular[kBlue], kUnitRange},
        {1018, &materialSpecular[kGreen]},
        {1017, &materialSpecular[kRed], kUnitRange},
    });
}

}  // namespace velmora
