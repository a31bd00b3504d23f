// The one light and the material: clears the frame and sets every piece of
// fixed-function state the drawing relies on.
#pragma once

#include "fractal/view_state.h"

namespace velmora {

// Clear, smooth shading, depth test, clockwise front faces, GL_LIGHT0 from
// the view's light colours and direction, colour material, specular
// reflectance, shininess 128, black clear colour. Context current.
void setupLighting(const ViewState& view);

}  // namespace velmora
