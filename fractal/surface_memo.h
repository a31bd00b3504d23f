// Whether generating the height map again would change anything.
//
// Generating the surface is idempotent: what it leaves in the view (the
// seven arrays, the grid frame, the working values of the last node and
// sliceIndex) depends only on the parameters it reads and on working values
// it passes through unchanged. So while those parameters, the fields it
// wrote and the arrays it filled are all as the last generation left them,
// another generation would write the same bits again, and the point-cloud
// repaint that asks for one (every turn of the view) can keep the mesh.
#pragma once

#include <cstdint>
#include <vector>

#include "fractal/view_state.h"

namespace velmora {

// The parameters the view's surface is made from.
inline const SurfaceInputs& surfaceInputsOf(const ViewState& view) { return view; }

// The surface's inputs and outputs as the view holds them now, as bit
// patterns (so that −0 differs from 0 and a NaN equals only itself).
std::vector<std::uint64_t> surfaceMemoOf(const ViewState& view);

// Remembers the view's surface as just generated.
inline void rememberSurface(ViewState& view) { view.surfaceMemo = surfaceMemoOf(view); }

// True when the view holds a mesh exactly as its last generation left it,
// with the parameters it was made from.
inline bool surfaceUnchanged(const ViewState& view) {
    return hasMesh(view) && !view.surfaceMemo.empty() && view.surfaceMemo == surfaceMemoOf(view);
}

}  // namespace velmora
