// The point cloud's boundary scan: walks the grid line by line and stores a point wherever
// a line enters or leaves the set. Even slices run along z, odd ones along y.
#pragma once

#include "fractal/view_state.h"

namespace velmora {

// Scans slice sliceIndex along z. Needs a point list and a sampling frame.
void scanEvenSlice(ViewState& view);

// Scans slice sliceIndex + 1 along y.
void scanOddSlice(ViewState& view);

// The reference scans: one sample at a time, in scan order.
void scanEvenSliceScalar(ViewState& view);
void scanOddSliceScalar(ViewState& view);

// Appends (curX, curY, curZ) to the point list; vertexCountRun += 1.
void appendPoint(ViewState& view);

}  // namespace velmora
