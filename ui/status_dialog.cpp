/*
 * Shows a count that the caller stores in total before calling exec.
 */
#include "ui/status_dialog.h"

#include <QLabel>

#include "framework/dialog_text_fit.h"

namespace velmora {

namespace {

using Kind = fw::DialogControl::Kind;

// Control 1007 has a number, unlike the caption, so that exec can find it and replace its
// placeholder text.
constexpr fw::DialogControl kControls[] = {
    {Kind::defaultButton, fw::kIdOk, "OK", {95, 72, 50, 14}},
    {Kind::button, fw::kIdCancel, "Cancel", {40, 72, 50, 14}},
    {Kind::label, 0, "Total Vertices = ", {14, 10, 56, 8}},
    {Kind::label, 1007, "total", {72, 10, 40, 8}},
};

constexpr fw::DialogTemplate kTemplate{"Status Dialog", {186, 95}, kControls};

}  // namespace

CStatusDlg::CStatusDlg(QWidget* parent) : fw::TemplateDialog(kTemplate, parent) {}

int CStatusDlg::exec() {
    // The text must be in place before the widening measures it, and both before the dialog opens.
    if (QLabel* text = label(1007)) text->setText(total);
    // The count may need more room than the word it replaces.
    fw::widenToFitTexts(*this);
    return fw::TemplateDialog::exec();
}

}  // namespace velmora
