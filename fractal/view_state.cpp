/*
 * Handles the view's record part by part: each cast picks one base, so a single assignment resets
 * or copies all its fields.
 */
#include "fractal/view_state.h"

namespace velmora {

int anyViewCalculating = 0;

ViewState::ViewState() { anyViewCalculating = 0; }

void releaseGeometry(ViewState& view) {
    static_cast<PointCloud&>(view) = {};
    static_cast<HeightMapMesh&>(view) = {};
}

void copyWorkingState(ViewState& to, const ViewState& from) {
    static_cast<ViewParameters&>(to) = from;
    static_cast<SamplingFrame&>(to) = from;
    static_cast<CalculationState&>(to) = from;
    static_cast<IterationValues&>(to) = from;
    static_cast<DrawingFields&>(to) = from;
}

bool meshCoversGrid(const ViewState& view) {
    if (!hasMesh(view)) return false;
    if (view.gridN < 0 || view.gridN2 < 0) return true;  // nothing to draw
    if (view.gridN2 >= view.nsq) return false;
    // With gridN = 80, gridN2 = 80 and nsq = 81 the last node is 80 × 81 + 80 = 6560, so the mesh
    // needs 6561 floats.
    const auto lastNode =
        static_cast<std::size_t>(view.gridN) * static_cast<std::size_t>(view.nsq) +
        static_cast<std::size_t>(view.gridN2);
    return lastNode < view.meshNodeCount;
}

}  // namespace velmora
