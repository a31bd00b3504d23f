// One frame of either mode: the point cloud (with the regenerated surface
// when "Surface With Quaternion" is on) or the surface alone, each point and
// mesh node coloured by the colour rule and lit. Context current; lighting
// and projection already set.
#pragma once

#include "fractal/geometry_memory.h"
#include "fractal/view_state.h"

namespace velmora {

// The frame in point-cloud mode: clear, rotation, sampling window, points,
// then, with surfaceWithQuaternion set, a new mesh drawn in the same depth
// buffer. A mesh that cannot be rebuilt is not drawn; its status is returned.
GeometryStatus drawQuaternionScene(ViewState& view);

// The frame in surface mode: clear, rotation, sampling window, the mesh.
void drawSurfaceScene(ViewState& view);

// The first totalVertices points of the list (never more than it holds),
// each in a begin/end pair of its own with its position as its normal.
// Sets the point size first, even when there is nothing to draw.
void drawPointCloud(ViewState& view);

// The mesh as one triangle strip per row; nothing when no mesh was ever
// generated.
void drawSurfaceMesh(ViewState& view);

// One glColor3ub from colorInput by the colour rule.
void applyColorRule(const ViewState& view);

// What a frame changes in the view besides the picture: the sampling window
// and, in point-cloud mode with the surface on, the mesh. For a paint
// without a context.
GeometryStatus updateSceneGeometry(ViewState& view);

}  // namespace velmora
