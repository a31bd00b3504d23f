/*
 * Prepares the sampling grid first, then sets the OpenGL point size.
 */
#include "render/grid_setup.h"

#include <GL/gl.h>

#include "fractal/sampling.h"

namespace velmora {

void setupGrid(ViewState& view) {
    setupGridFrame(view);
    glPointSize(4.0f);
}

}  // namespace velmora
