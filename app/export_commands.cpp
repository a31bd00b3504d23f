/*
 * Exports the active view's points or height-map mesh without holding up the window. Both commands
 * refuse while a calculation runs, then ask for a path; the point cloud is copied here at once,
 * while the mesh goes through the view, and writeSurfaceMeshFile() copies it. Both copies end in
 * writeInBackground(), which hands them to the main frame's list of writes. The outcome comes back
 * through a callback as a status line or a message box.
 */
#include "app/export_commands.h"

#include <QDir>
#include <QFileInfo>
#include <new>
#include <optional>
#include <string>

#include "app/background_file_write.h"
#include "app/main_frame.h"
#include "app/velmora_doc.h"
#include "app/velmora_view.h"
#include "common/c_locale_text.h"
#include "export/point_cloud_ply.h"
#include "export/surface_mesh_ply.h"
#include "framework/application.h"
#include "framework/frame_status_bar.h"
#include "framework/prompts.h"

namespace velmora {

namespace {

// Pairs of a label and its pattern, parted by bars and closed by a double bar.
const QString kFilter = QStringLiteral("PLY Files (*.ply)|*.ply|All Files (*.*)|*.*||");

fw::Prompts& prompts() { return fw::Application::instance()->prompts(); }

// Null when there is no application or its main frame is of another type, so callers test the
// result.
CMainFrame* mainFrame() {
    fw::Application* app = fw::Application::instance();
    return app ? dynamic_cast<CMainFrame*>(app->mainFrame()) : nullptr;
}

// Empty when the user gives no name; the commands then stop without a message.
std::optional<QString> askPath(const CVelmoraView& view, const QString& suffix) {
    return prompts().saveFileName(
        {QString(), kFilter, QStringLiteral("ply"), proposedExportName(view, suffix)});
}

void showStatus(const QString& text) {
    if (CMainFrame* frame = mainFrame()) frame->frameStatusBar()->showMessage(text);
}

QString count(std::size_t value) {
    return QString::fromStdString(formatDecimal(static_cast<long long>(value)));
}

// What a finished write says: the file, what it holds, the time it took,
// and what had to be left out.
QString writtenText(const QString& what, const QString& path, std::size_t entries,
                    const QString& kind, std::size_t leftOut, double seconds) {
    // entries counts what the copy holds and leftOut what the writer skipped, so leftOut must not
    // be the larger: these are unsigned. With 1000 points and 3 left out, the line gives 997
    // points and ends in ", 3 left out (not finite)".
    QString text = QStringLiteral("%1 \"%2\": %3 %4, %5 seconds")
                       .arg(what, QFileInfo(path).fileName(), count(entries - leftOut), kind,
                            QString::fromStdString(formatFixed(seconds, 1)));
    if (leftOut > 0) text += QStringLiteral(", %1 left out (not finite)").arg(count(leftOut));
    return text;
}

// Writes the copy on a thread of its own; the status bar tells meanwhile
// and afterwards.
void writeInBackground(std::unique_ptr<ViewState> copy, const QString& path,
                       Expected<std::size_t, FileError> (*write)(const std::string&,
                                                                 const ViewState&),
                       const QString& what, std::size_t entries, const QString& kind) {
    CMainFrame* frame = mainFrame();
    // The frame owns the list of writes, so without one nothing is written and the copy is freed
    // here.
    if (!frame) return;
    showStatus(QStringLiteral("Writing \"%1\"...").arg(QFileInfo(path).fileName()));
    // std::function needs a callable that can be copied, which a lambda holding a unique_ptr is
    // not; shared ownership solves that and keeps the copy alive as long as the write needs it.
    const std::shared_ptr<const ViewState> held(std::move(copy));
    frame->fileWrites().start(
        path,
        [held, write](const std::string& file) -> Expected<std::size_t> {
            // Runs on the write's thread and touches only the copy. The writer's FileError is
            // turned into its message here, since the list of writes takes plain text errors.
            const Expected<std::size_t, FileError> written = write(file, *held);
            if (!written) return fail(written.error().message());
            return *written;
        },
        [what, path, entries, kind](const Expected<std::size_t>& written, double seconds) {
            if (!written) {
                // Takes away the "Writing..." line first, as the message box waits for the user.
                showStatus(QString());
                prompts().messageBox(QString::fromStdString(written.error()));
                return;
            }
            showStatus(writtenText(what, path, entries, kind, *written, seconds));
        });
}

void tellOutOfMemory() {
    prompts().messageBox(QStringLiteral("Out of memory: nothing was written."));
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

// The points the file holds: the first totalVertices of the list.
std::size_t pointsOf(const ViewState& view) {
    // The smaller of the two counts holds: a total of 500 with a list of 300 gives 300. No list,
    // or a total of zero or less, gives 0.
    if (!view.vertices || view.totalVertices <= 0) return 0;
    return std::min(static_cast<std::size_t>(view.totalVertices), view.vertices->size());
}

std::size_t nodesOf(const ViewState& view) {
    // A grid has one more node than cells along each side: 80 by 80 cells give 81 * 81 = 6561
    // nodes. A mesh that does not cover the grid counts as 0.
    if (!meshCoversGrid(view) || view.gridN < 0 || view.gridN2 < 0) return 0;
    return static_cast<std::size_t>(view.gridN + 1) * static_cast<std::size_t>(view.gridN2 + 1);
}

}  // namespace

QString proposedExportName(const CVelmoraView& view, const QString& suffix) {
    const CVelmoraDoc* doc = view.document();
    QString base = doc->GetTitle();
    // A bitmap's path wins over the title and keeps its folder. Only the last ending is dropped,
    // so "/pictures/rabbit.v2.bmp" with "-cloud.ply" becomes "/pictures/rabbit.v2-cloud.ply".
    if (!doc->bitmapPath.isEmpty()) {
        const QFileInfo bitmap(doc->bitmapPath);
        base = bitmap.dir().filePath(bitmap.completeBaseName());
    }
    return base + suffix;
}

void exportPointCloudCommand(CVelmoraView& view) {
    if (refusedWhileCalculating(view)) return;
    // Tested before the file dialog, so that nobody picks a name for a file that would have no
    // points.
    if (!view.vertices || view.totalVertices <= 0) {
        prompts().messageBox(QStringLiteral(
            "There is no point cloud to export yet. Please choose \"Draw3D Quaternion\" first."));
        return;
    }
    const auto path = askPath(view, QStringLiteral("-cloud.ply"));
    if (!path) return;
    std::unique_ptr<ViewState> copy;
    // The point list throws when memory runs out, while the mesh copy gives null; both end in the
    // same message.
    try {
        copy = copyWithPoints(view);
    } catch (const std::bad_alloc&) {
        return tellOutOfMemory();
    }
    // Counted before the call below, because the copy is moved away in it and the order in which
    // arguments are evaluated is not fixed.
    const std::size_t points = pointsOf(*copy);
    writeInBackground(std::move(copy), *path, writePointCloudPly, QStringLiteral("Point cloud"),
                      points, QStringLiteral("points"));
}

void exportSurfaceMeshCommand(CVelmoraView& view) {
    if (refusedWhileCalculating(view)) return;
    const auto path = askPath(view, QStringLiteral("-surface.ply"));
    if (!path) return;
    // The path is settled first, so a cancelled file dialog costs no work on a mesh.
    view.exportSurfaceMesh(*path);
}

void writeSurfaceMeshFile(const CVelmoraView& view, const QString& path) {
    std::unique_ptr<ViewState> copy = copyWithMesh(view);
    if (!copy) return tellOutOfMemory();
    // Taken from the copy, so the number reported belongs to the mesh being written even if the
    // view changes meanwhile.
    const std::size_t nodes = nodesOf(*copy);
    writeInBackground(std::move(copy), path, writeSurfaceMeshPly, QStringLiteral("Surface mesh"),
                      nodes, QStringLiteral("vertices"));
}

}  // namespace velmora
