// "Export Point Cloud..." and "Export Surface Mesh...": the active view's
// geometry as ASCII PLY files for mesh and point-cloud tools. The files are
// written on a thread of their own (app/background_file_write.h); the status
// bar then says what was written.
#pragma once

#include <QString>

namespace velmora {

class CVelmoraView;

// "<picture name><suffix>" beside the document's bitmap, or from its title:
// the name the file dialog of an export proposes.
QString proposedExportName(const CVelmoraView& view, const QString& suffix);

// The points of the view's last calculation.
void exportPointCloudCommand(CVelmoraView& view);

// The height-map mesh of the view's picture; the view generates it first
// where its picture has none (see CVelmoraView::exportSurfaceMesh).
void exportSurfaceMeshCommand(CVelmoraView& view);

// Writes the view's mesh to path.
void writeSurfaceMeshFile(const CVelmoraView& view, const QString& path);

}  // namespace velmora
