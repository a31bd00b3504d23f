// The height-map mesh of a view as an ASCII PLY file: every node in node
// order (row i = 0 to gridN, then column j = 0 to gridN2) with its position,
// its normal and the colour of its shade, then the triangles the surface
// drawing covers. A node with a coordinate that is not finite is left out,
// with the triangles that use it.
#pragma once

#include <optional>
#include <string>

#include "export/ply_text.h"
#include "fractal/view_state.h"

namespace velmora {

// The file's text; a view without mesh arrays gives an empty mesh.
std::string surfaceMeshPly(const ViewState& view);

// Streams the same text to path.
Expected<std::size_t, FileError> writeSurfaceMeshPly(const std::string& path,
                                                     const ViewState& view);

}  // namespace velmora
