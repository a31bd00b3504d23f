// The height map of a restart, generated on a worker thread. The window's
// thread waits for it; once it has taken half a second the wait goes on in
// an event loop of its own that keeps the windows painted, shows a busy bar
// in the status bar's progress place and lets Escape cancel the generation.
// Keyboard and mouse input other than Escape is held back meanwhile, and so
// is closing a window.
#pragma once

#include <optional>

#include "fractal/geometry_memory.h"
#include "fractal/view_state.h"

namespace velmora {

class CalculationProgress;

// generateSurface (view) with the same result to the bit; nullopt when
// Escape cancelled it, and view keeps its previous mesh.
std::optional<GeometryStatus> generateSurfaceResponsively(ViewState& view,
                                                          CalculationProgress* progress);

}  // namespace velmora
