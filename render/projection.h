// The orthographic projection, the viewport and the rotation of the picture.
// The longer side of the picture spans -clipping to +clipping; the aspect
// comes from the truncated grid-scaled extents, not the exact pixel ratio.
#pragma once

#include "fractal/view_state.h"

namespace velmora {

// The six arguments of the orthographic projection.
struct OrthoBox {
    double left, right, bottom, top, zNear, zFar;
};

// gridN × (viewportW ÷ viewportH) in double precision, truncated toward zero
// and held to the int range.
int projectionExtentW(int gridN, int viewportW, int viewportH);

// The view volume for the given clipping and extent counts: the portrait
// branch when extentW ≤ extentH, else the landscape one.
OrthoBox orthoBox(float clipping, int extentW, int extentH);

// False for a box OpenGL rejects (left = right, bottom = top or near = far)
// and for one with a bound that is not finite: such a box is not set, and
// the projection stays the identity.
bool orthoBoxUsable(const OrthoBox& box);

// projExtentW and projExtentH from gridN, gridN2 and the viewport. False,
// with nothing changed, while the viewport has no width or no height: there
// is no projection then (a height of 0 would divide by zero).
bool updateProjectionExtents(ViewState& view);

// viewportW and viewportH take the picture size.
void copyViewportSize(ViewState& view);

// The size change: the viewport takes the picture size, and the projection
// is rebuilt once the view is ready. Context current.
void updateViewport(ViewState& view);

// Viewport, projection matrix and an identity model-view matrix, built anew
// from the view's fields. Context current.
void setupProjection(ViewState& view);

// Pushes the model-view matrix and turns by rotX about x, then rotZ about z.
// The frame drawing pops the matrix when it is done.
void applyRotation(const ViewState& view);

}  // namespace velmora
