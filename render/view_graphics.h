// The sequences of a view that touch OpenGL, written once for the window and
// the batch renderer: creating the view's graphics, one calculation step, one
// paint, the size change. Each binds the context at its start and releases
// it before it returns. When the context cannot be bound, every OpenGL call
// is left out but the rest runs as usual: the grid frame, the surface
// generation, the calculation's scan and flags, the viewport fields.
#pragma once

#include "fractal/calculation.h"
#include "fractal/geometry_memory.h"
#include "fractal/view_state.h"
#include "render/gl_context.h"
#include "render/scene.h"

namespace velmora {

// Window creation: lighting, grid setup, the first surface. A new view thus
// shows the height map.
GeometryStatus createViewGraphics(ViewState& view, GlContext& context);

// The same without the surface, for a caller that generates it elsewhere.
void setupViewGraphics(ViewState& view, GlContext& context);

// One step of a running calculation: on the first step the lighting and the
// grid are set up again and anyViewCalculating is set; then two slices and
// the completion test. The caller requests the repaint afterwards.
ScanOutcome calculationStep(ViewState& view, GlContext& context);

// The part of such a step before its slices, for a step scanned on another
// thread (jobs/background_step.h): on the first step the lighting, the
// grid and anyViewCalculating, then the restart of the point list.
void prepareCalculationStep(ViewState& view, GlContext& context);

// One paint: nothing while calculating; otherwise lighting, projection, the
// frame of the current mode, and the swap. With FrameSurface::leaveOut a
// point-cloud frame shows the points alone, whatever surfaceWithQuaternion
// says.
void paintView(ViewState& view, GlContext& context, FrameSurface surface = FrameSurface::generate);

// The same paint, telling whether the mesh a point-cloud frame rebuilds fit
// in memory (a mesh that does not fit is left out of the frame).
GeometryStatus paintViewWithStatus(ViewState& view, GlContext& context,
                                   FrameSurface surface = FrameSurface::generate);

// Size change: the viewport takes the picture size; the projection is
// rebuilt once the view is ready.
void resizeView(ViewState& view, GlContext& context);

}  // namespace velmora
