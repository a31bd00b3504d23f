// One frame of either mode: the point cloud (with the regenerated surface
// when "Surface With Quaternion" is on) or the surface alone, each point and
// mesh node coloured by the colour rule and lit. Context current; lighting
// and projection already set.
#pragma once

#include "fractal/geometry_memory.h"
#include "fractal/view_state.h"

namespace velmora {

// Whether a point-cloud frame rebuilds its surface (as surfaceWithQuaternion
// says), or shows the points alone.
enum class FrameSurface { generate, leaveOut };

// The frame in point-cloud mode: clear, rotation, sampling window, points,
// then, with surfaceWithQuaternion set, a new mesh drawn in the same depth
// buffer. A mesh that cannot be rebuilt is not drawn; its status is returned.
GeometryStatus drawQuaternionScene(ViewState& view, FrameSurface surface = FrameSurface::generate);

// The frame in surface mode: clear, rotation, sampling window, the mesh.
void drawSurfaceScene(ViewState& view);

// The first totalVertices points of the list (never more than it holds),
// each in a begin/end pair of its own with its position as its normal.
// Sets the point size first, even when there is nothing to draw.
void drawPointCloud(ViewState& view);

// The mesh as one triangle strip per row; nothing when no mesh was ever
// generated.
void drawSurfaceMesh(ViewState& view);

// Mesa's software rasteriser starts filling the picture only when its work
// is flushed; handing it the mesh in batches of rows lets its threads draw
// the first rows while the later ones are still lit and set up. The same
// pixels: the rows still reach it in order, nothing else changes.
inline constexpr long long kMeshVerticesPerBatch = 32768;

// The batch size drawSurfaceMesh uses from now on: a glFlush after each row
// that completes at least this many vertices (0: no flush in the mesh).
void setMeshVerticesPerBatch(long long vertices);

// One glColor3ub from colorInput by the colour rule.
void applyColorRule(const ViewState& view);

// What a frame changes in the view besides the picture: the sampling window
// and, in point-cloud mode with the surface on, the mesh. For a paint
// without a context.
GeometryStatus updateSceneGeometry(ViewState& view, FrameSurface surface = FrameSurface::generate);

}  // namespace velmora
