/*
 * Runs the dialogs and moves values between the ViewState and the dialog objects. The three
 * editing dialogs share runEditDialog, which uses one copy function for both directions; the
 * status dialog only reads the view. Copying relies on equal member names, so a field renamed on
 * one side alone no longer compiles.
 */
#include "ui/dialog_commands.h"

#include <QDialog>
#include <algorithm>
#include <iterator>

#include "common/c_locale_text.h"
#include "ui/coordinates_dialog.h"
#include "ui/light_color_dialog.h"
#include "ui/status_dialog.h"
#include "ui/surface_params_dialog.h"

namespace velmora {

namespace {

// Both arrays share T and N, so a mismatch in length or type is refused by the compiler instead of
// overrunning the target.
template <typename T, std::size_t N>
void copyArray(const T (&from)[N], T (&to)[N]) {
    std::copy(std::begin(from), std::end(from), std::begin(to));
}

// The fields the Coordinates dialog edits, in both directions.
template <typename From, typename To>
void copyCoordinates(const From& from, To& to) {
    // A field left out of this list would open as the dialog's initial 0, and what the user typed
    // would be lost.
    to.cj = from.cj;
    to.ci = from.ci;
    to.ck = from.ck;
    to.cr = from.cr;
    to.maxIterations = from.maxIterations;
    to.meshSize = from.meshSize;
    to.clipping = from.clipping;
    to.magnification = from.magnification;
    to.imageHeight = from.imageHeight;
    to.imageWidth = from.imageWidth;
}

template <typename From, typename To>
void copyLightColors(const From& from, To& to) {
    copyArray(from.colorOffset, to.colorOffset);
    copyArray(from.colorScale, to.colorScale);
    copyArray(from.lightAmbient, to.lightAmbient);
    copyArray(from.lightDiffuse, to.lightDiffuse);
    copyArray(from.lightSpecular, to.lightSpecular);
    copyArray(from.materialSpecular, to.materialSpecular);
    copyArray(from.lightPosition, to.lightPosition);
}

template <typename From, typename To>
void copySurfaceFactors(const From& from, To& to) {
    to.sFactor01 = from.sFactor01;
    to.sFactor02 = from.sFactor02;
    to.sFactor03 = from.sFactor03;
    to.sFactor04 = from.sFactor04;
}

// Opens the dialog with the view's values; copies them back on OK.
template <typename Dialog, typename Copy>
bool runEditDialog(ViewState& view, Copy copy) {
    Dialog dialog;
    copy(view, dialog);
    // The edits were made on the dialog's own members, so after Cancel the view still has its old
    // values.
    if (dialog.exec() != QDialog::Accepted) return false;
    copy(dialog, view);
    return true;
}

}  // namespace

bool runCoordinatesDialog(ViewState& view) {
    // The name of a function template cannot be passed as an argument by itself; the generic
    // lambda can, and serves both directions.
    return runEditDialog<CCoordinatesDlg>(
        view, [](const auto& from, auto& to) { copyCoordinates(from, to); });
}

bool runLightColorDialog(ViewState& view) {
    return runEditDialog<CLightColorDlg>(
        view, [](const auto& from, auto& to) { copyLightColors(from, to); });
}

bool runSurfaceParamsDialog(ViewState& view) {
    return runEditDialog<CSurfaceParamsDlg>(
        view, [](const auto& from, auto& to) { copySurfaceFactors(from, to); });
}

void runStatusDialog(const ViewState& view) {
    CStatusDlg dialog;
    // Set before exec, which puts the text into the label.
    dialog.total = QString::fromStdString(formatDecimal(view.totalVertices));
    dialog.exec();
}

}  // namespace velmora
