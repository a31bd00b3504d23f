// "Export Point Cloud..." and "Export Surface Mesh...": the active view's
// geometry as ASCII PLY files for mesh and point-cloud tools.
#pragma once

namespace velmora {

class CVelmoraView;

// The points of the view's last calculation.
void exportPointCloudCommand(CVelmoraView& view);

// The height-map mesh of the view's picture.
void exportSurfaceMeshCommand(CVelmoraView& view);

}  // namespace velmora
