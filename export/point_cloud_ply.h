// The point cloud of a view as an ASCII PLY file: one vertex per stored
// point, in list order and with duplicates, each with its unit direction
// from the origin as normal and the colour the cloud is drawn with.
#pragma once

#include <optional>
#include <string>

#include "fractal/view_state.h"

namespace velmora {

// The file's text for the first totalVertices points of view.vertices (none
// without a point list).
std::string pointCloudPly(const ViewState& view);

// Writes pointCloudPly(view) to path atomically; an error message names the
// file.
std::optional<std::string> writePointCloudPly(const std::string& path, const ViewState& view);

}  // namespace velmora
