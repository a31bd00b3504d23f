// "Export Point Cloud..." and "Export Surface Mesh...": the active view's
// geometry as ASCII PLY files for mesh and point-cloud tools.
#pragma once

#include <QString>

namespace velmora {

class CVelmoraView;

// "<picture name><suffix>" beside the document's bitmap, or from its title:
// the name the file dialog of an export proposes.
QString proposedExportName(const CVelmoraView& view, const QString& suffix);

// The points of the view's last calculation.
void exportPointCloudCommand(CVelmoraView& view);

// The height-map mesh of the view's picture.
void exportSurfaceMeshCommand(CVelmoraView& view);

}  // namespace velmora
