// The point cloud of a view as an ASCII PLY file: one vertex per stored
// point, in list order and with duplicates, each with its unit direction
// from the origin as normal and the colour the cloud is drawn with. A point
// with a coordinate that is not finite is left out.
#pragma once

#include <optional>
#include <string>

#include "export/ply_text.h"
#include "fractal/view_state.h"

namespace velmora {

// The file's text for the first totalVertices points of view.vertices (none
// without a point list).
std::string pointCloudPly(const ViewState& view);

// Streams the same text to path.
Expected<std::size_t, FileError> writePointCloudPly(const std::string& path, const ViewState& view);

}  // namespace velmora
