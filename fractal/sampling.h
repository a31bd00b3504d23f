// The sampling window: the box of space the grid is laid over.
#pragma once

#include "fractal/view_state.h"

namespace velmora {

// xMin, yMin, stepX, stepY and stepZ from magnification, the picture size,
// gridN and gridN2. The window is centred on the origin; its aspect follows
// the picture's.
void computeSamplingWindow(ViewState& view);

// The grid part of the grid setup: gridN = gridN2 = meshSize,
// nsq = meshSize + 1, then the sampling window. (The drawing side adds the
// point size.)
void setupGridFrame(ViewState& view);

}  // namespace velmora
