/*
 * Lays out the Surface Parameters dialog and binds its four edit fields to the four factors, which
 * the caller fills before exec and reads after OK.
 */
#include "ui/surface_params_dialog.h"

namespace velmora {

namespace {

using Kind = fw::DialogControl::Kind;

constexpr fw::DialogControl kControls[] = {
    {Kind::defaultButton, fw::kIdOk, "OK", {72, 97, 50, 14}},
    {Kind::button, fw::kIdCancel, "Cancel", {13, 97, 50, 14}},
    {Kind::edit, 1000, nullptr, {20, 9, 60, 14}},
    {Kind::label, 0, "Factor1", {90, 12, 40, 8}},
    {Kind::edit, 1001, nullptr, {20, 29, 60, 14}},
    {Kind::label, 0, "Factor2", {90, 32, 40, 8}},
    {Kind::edit, 1002, nullptr, {20, 49, 60, 14}},
    {Kind::label, 0, "Factor3", {90, 52, 40, 8}},
    {Kind::edit, 1003, nullptr, {20, 69, 60, 14}},
    {Kind::label, 0, "Factor4", {90, 72, 40, 8}},
};

constexpr fw::DialogTemplate kTemplate{"Surface Parameters", {135, 119}, kControls};

}  // namespace

CSurfaceParamsDlg::CSurfaceParamsDlg(QWidget* parent) : fw::TemplateDialog(kTemplate, parent) {
    // Controls 1000 to 1003 stand for factors 1 to 4, one number lower than a reader may expect.
    // No row has a range or check.
    setExchange({
        {1000, &sFactor01},
        {1001, &sFactor02},
        {1002, &sFactor03},
        {1003, &sFactor04},
    });
}

}  // namespace velmora
