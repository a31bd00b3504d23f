// A picture without a window, for the batch renderer: the same sequences the
// viewer's window runs, on a headless context, then the frame read back and
// written as .bmp (the viewer's bitmap, byte for byte) or .png.
//
// Call order:
//   1. Set view.imageWidth, view.imageHeight and view.meshSize.
//   2. HeadlessGlContext::create(view.imageWidth, view.imageHeight); the
//      context's drawing area must be the picture size.
//   3. openView(view, context): what a new window does (creation with the
//      first surface, the size change, the initial update).
//   4. Load the parameters into the view and choose the picture as the
//      viewer's commands do (restartPicture, startQuaternionCalculation or
//      startSurfacePlot from fractal/calculation.h).
//   5. finishCalculation(view, context, …): the idle steps until the point
//      cloud is complete; nothing happens in surface mode.
//   6. renderPicture(view, context): one paint, then the read-back.
//   7. writePicture(path, *frame).
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "common/expected.h"
#include "fractal/calculation.h"
#include "fractal/geometry_memory.h"
#include "fractal/view_state.h"
#include "picture/bitmap_file.h"
#include "picture/picture_format.h"
#include "render/gl_context.h"

namespace velmora {

// Window creation, the size change before the initial update, the initial
// update (viewReady = 1) and the size change it causes.
GeometryStatus openView(ViewState& view, GlContext& context);

// Runs calculation steps while the view calculates; afterStep, when given,
// is called after each step (for progress: slicesRemaining(view)). Returns
// the outcome of the last step, idle when none ran.
ScanOutcome finishCalculation(ViewState& view, GlContext& context,
                              const std::function<void(const ViewState&)>& afterStep = {});

// One paint of the view, then its frame read back. Fails when there is no
// usable context, the point-cloud frame's mesh does not fit in memory, or
// the read-back fails. A view that is still calculating paints nothing.
Expected<FrameBitmap> renderPicture(ViewState& view, GlContext& context);

}  // namespace velmora
