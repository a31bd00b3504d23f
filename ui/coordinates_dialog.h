// The Coordinates dialog (template 130): mesh size, the constant c, the
// iteration limit, clipping, magnification and the picture size.
#pragma once

#include "common/expected.h"
#include "framework/template_dialog.h"

namespace velmora {

class CCoordinatesDlg final : public fw::TemplateDialog {
public:
    explicit CCoordinatesDlg(QWidget* parent = nullptr);

    // Members, each a copy of the view field of the same name.
    double cj = 0;
    double ci = 0;
    double ck = 0;
    double cr = 0;
    int maxIterations = 0;
    int meshSize = 0;
    float clipping = 0;
    double magnification = 0;
    int imageHeight = 0;
    int imageWidth = 0;
};

// The largest mesh size whose surface fits in memory, and the refusal of a
// larger one ("Please enter a mesh size of at most N.").
int largestUsableMeshSize();
Status checkMeshSize(const fw::ExchangeValue& value);

}  // namespace velmora
