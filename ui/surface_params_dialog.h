// The Surface Parameters dialog (template 133): the four factors of the
// height-map formulas.
#pragma once

#include "framework/template_dialog.h"

namespace velmora {

class CSurfaceParamsDlg final : public fw::TemplateDialog {
public:
    explicit CSurfaceParamsDlg(QWidget* parent = nullptr);

    double sFactor01 = 0;
    double sFactor02 = 0;
    double sFactor03 = 0;
    double sFactor04 = 0;
};

}  // namespace velmora
