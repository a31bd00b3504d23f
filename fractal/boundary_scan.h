// The boundary scan: walks the grid line by line and stores a point wherever
// a line enters or leaves the set. Even slices run along z, odd ones along y.
#pragma once

#include "fractal/view_state.h"

namespace velmora {

// Scans slice sliceIndex along z. Needs a point list and a sampling frame.
void scanEvenSlice(ViewState& view);

// Scans slice sliceIndex + 1 along y.
void scanOddSlice(ViewState& view);

// The two slices of a calculation step: sliceIndex when it is below gridN,
// then sliceIndex + 1 when that is. Lines are classified on worker threads
// where a kernel covers the parameters; the points are appended exactly as
// scanEvenSlice and scanOddSlice append them, in the same order, and the
// view is left as they leave it.
void scanStepSlices(ViewState& view);

// The reference scans: one sample at a time, in scan order.
void scanEvenSliceScalar(ViewState& view);
void scanOddSliceScalar(ViewState& view);

// Appends (curX, curY, curZ) to the point list; vertexCountRun += 1.
void appendPoint(ViewState& view);

}  // namespace velmora
