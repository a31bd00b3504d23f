// The point-cloud scan of one calculation step on the classification
// kernels and the worker threads.
#pragma once

#include "fractal/view_state.h"

namespace velmora {

// The two slices of a calculation step: sliceIndex when it is below gridN,
// then sliceIndex + 1 when that is. Lines are classified on worker threads
// where a kernel covers the parameters; the points are appended exactly as
// scanEvenSlice and scanOddSlice append them, in the same order, and the
// view is left as they leave it.
void scanStepSlices(ViewState& view);

}  // namespace velmora
