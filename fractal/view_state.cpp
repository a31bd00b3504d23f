#include "fractal/view_state.h"

namespace velmora {

int anyViewCalculating = 0;

ViewState::ViewState() { anyViewCalculating = 0; }

void releaseGeometry(ViewState& view) {
    view.vertices.reset();
    for (MeshArray* array : {&view.vx, &view.vy, &view.vz, &view.vshade, &view.nx, &view.ny, &view.nz})
        array->reset();
}

}  // namespace velmora
