// The dialogs of the view's commands: the view's values are copied into the
// dialog's members before it opens and back only when it closes with OK.
#pragma once

#include "fractal/view_state.h"

namespace velmora {

// "Parameters Dialog". True on OK: the caller fits the frame and restarts.
bool runCoordinatesDialog(ViewState& view);

// "Colors Dialog". True on OK: the caller repaints.
bool runLightColorDialog(ViewState& view);

// "Surface Parameters". True on OK: the caller restarts.
bool runSurfaceParamsDialog(ViewState& view);

// "Parameter Status": the point count of the last calculation.
void runStatusDialog(const ViewState& view);

}  // namespace velmora
