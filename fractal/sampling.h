// The sampling window: the box of space the grid is laid over.
#pragma once

#include "fractal/view_state.h"

namespace velmora {

// xMin, yMin, stepX, stepY and stepZ from magnification, the picture size,
// gridN and gridN2. The window is centred on the origin; its aspect follows
// the picture's.
void computeSamplingWindow(ViewState& view);

// The grid setup: gridN = gridN2 = meshSize, nsq = meshSize + 1, then the
// sampling window. The calculation's restart and generateSurface both lay
// their grid with it; the drawing side adds the point size
// (render/grid_setup.h).
void setupGridFrame(ViewState& view);

}  // namespace velmora
