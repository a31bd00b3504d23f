// The grid setup of a view: the sampling frame from meshSize and the point
// size that stands until the point drawing sets its own.
#pragma once

#include "fractal/view_state.h"

namespace velmora {

// gridN = gridN2 = meshSize, nsq = meshSize + 1, the sampling window, then
// glPointSize(4). Context current.
void setupGrid(ViewState& view);

}  // namespace velmora
