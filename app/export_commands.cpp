#include "app/export_commands.h"

#include <QDir>
#include <QFileInfo>
#include <optional>
#include <string>

#include "app/velmora_doc.h"
#include "app/velmora_view.h"
#include "export/point_cloud_ply.h"
#include "export/surface_mesh_ply.h"
#include "fractal/geometry_memory.h"
#include "fractal/surface.h"
#include "framework/application.h"
#include "framework/prompts.h"

namespace velmora {

namespace {

const QString kFilter = QStringLiteral("PLY Files (*.ply)|*.ply|All Files (*.*)|*.*||");

fw::Prompts& prompts() { return fw::Application::instance()->prompts(); }

std::optional<QString> askPath(const CVelmoraView& view, const QString& suffix) {
    return prompts().saveFileName(
        {QString(), kFilter, QStringLiteral("ply"), proposedExportName(view, suffix)});
}

void reportFailure(const Expected<std::size_t, FileError>& written) {
    if (!written) prompts().messageBox(QString::fromStdString(written.error().message()));
}

// Exports wait for a running calculation: its point list is being replaced,
// and a new mesh would end it.
bool refusedWhileCalculating(const CVelmoraView& view) {
    if (!view.isCalculating) return false;
    prompts().messageBox(
        QStringLiteral("The picture is still being calculated. Please export once it is finished, "
                       "or after Abort."));
    return true;
}

}  // namespace

QString proposedExportName(const CVelmoraView& view, const QString& suffix) {
    const CVelmoraDoc* doc = view.document();
    QString base = doc->GetTitle();
    if (!doc->bitmapPath.isEmpty()) {
        const QFileInfo bitmap(doc->bitmapPath);
        base = bitmap.dir().filePath(bitmap.completeBaseName());
    }
    return base + suffix;
}

void exportPointCloudCommand(CVelmoraView& view) {
    if (refusedWhileCalculating(view)) return;
    if (!view.vertices || view.totalVertices <= 0) {
        prompts().messageBox(QStringLiteral(
            "There is no point cloud to export yet. Please choose \"Draw3D Quaternion\" first."));
        return;
    }
    const auto path = askPath(view, QStringLiteral("-cloud.ply"));
    if (!path) return;
    reportFailure(writePointCloudPly(path->toStdString(), view));
}

void exportSurfaceMeshCommand(CVelmoraView& view) {
    if (refusedWhileCalculating(view)) return;
    const auto path = askPath(view, QStringLiteral("-surface.ply"));
    if (!path) return;
    // In point-cloud mode the drawing makes the mesh anew for every frame;
    // so does the export.
    if (view.quaternionMode || !meshCoversGrid(view)) {
        if (generateSurface(view) != GeometryStatus::ok) {
            prompts().messageBox(QString::fromStdString(meshTooLargeMessage(view.meshSize)));
            return;
        }
    }
    reportFailure(writeSurfaceMeshPly(path->toStdString(), view));
}

}  // namespace velmora
