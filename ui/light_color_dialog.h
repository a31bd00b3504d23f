// The light and color parameters dialog (template 131): the colour rule's
// offsets and scales, the light's colours and position and the material's
// specular reflectance.
#pragma once

#include "framework/template_dialog.h"

namespace velmora {

class CLightColorDlg final : public fw::TemplateDialog {
public:
    explicit CLightColorDlg(QWidget* parent = nullptr);

    // Members, each mirroring the view field of the same name.
    int colorOffset[3] = {0, 0, 0};
    int colorScale[3] = {0, 0, 0};
    float lightAmbient[3] = {0, 0, 0};
    float lightDiffuse[3] = {0, 0, 0};
    float lightSpecular[3] = {0, 0, 0};
    float materialSpecular[3] = {0, 0, 0};
    float lightPosition[3] = {0, 0, 0};
};

}  // namespace velmora
