/*
 * Takes the user from the command to a running export and tells how it ended. Two dialogs come
 * first, one for the lattice size, print options and format, one for the file name; leaving either
 * ends the command with nothing started. The answers and a copy of the view's parameters then go
 * as one request to the main frame's list of exports, which calls report on the window's thread at
 * the end.
 */
#include "app/boundary_mesh_export.h"

#include <QFileInfo>
#include <optional>
#include <string>
#include <utility>

#include "app/background_mesh_export.h"
#include "app/export_commands.h"
#include "app/main_frame.h"
#include "app/velmora_view.h"
#include "common/c_locale_text.h"
#include "export/boundary_mesh_file.h"
#include "framework/application.h"
#include "framework/frame_status_bar.h"
#include "framework/prompts.h"
#include "mesh/boundary_mesh_checks.h"
#include "ui/boundary_mesh_dialog.h"

namespace velmora {

namespace {

struct BoundaryMeshChoice {
    int latticeSize;
    MeshFormat format;
    PrintOptions options;
};

std::optional<BoundaryMeshChoice> askChoices(const CVelmoraView& view) {
    CBoundaryMeshDlg dialog;
    dialog.latticeSize = view.meshSize;
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    // dialog.format is a row number in meshFormats(), not the enum's value, so the table turns it
    // into a MeshFormat.
    return BoundaryMeshChoice{dialog.latticeSize, meshFormats()[dialog.format].format,
                              dialog.printOptions()};
}

// The file dialog keeps the format's ending.
std::optional<QString> askPath(const CVelmoraView& view, MeshFormat format) {
    const QString extension = QString::fromUtf8(meshFormatRow(format).extension);
    fw::FileDialogRequest request{
        QString(), QString::fromStdString(meshFormatFilter(format)), extension,
        proposedExportName(view, QStringLiteral("-boundary.") + extension)};
    request.keepExtension = true;
    return fw::Application::instance()->prompts().saveFileName(request);
}

QString progressTask(int latticeSize) {
    return QStringLiteral("Building the boundary mesh of lattice size %1...")
        .arg(QString::fromStdString(formatDecimal(latticeSize)));
}

void showFigures(const QString& path, const PrintFigures& figures, const PrintOptions& options,
                 double seconds) {
    // Both texts go in with one arg call: a file name holding "%2" stays as it is, where chained
    // calls would put the figures into it.
    const QString text =
        QStringLiteral("Boundary mesh \"%1\": %2")
            .arg(QFileInfo(path).fileName(),
                 QString::fromStdString(printFiguresText(figures, options, seconds)));
    fw::Application::instance()->mainFrame()->frameStatusBar()->showMessage(text);
}

// An empty mesh is written, but said in a message box, as velmora-render
// says it.
void tellIfEmpty(const QString& path, const BoundaryMeshFigures& figures) {
    if (const Status filled = checkBoundaryMeshNotEmpty(figures, path.toStdString()); !filled)
        fw::Application::instance()->prompts().messageBox(QString::fromStdString(filled.error()));
}

// What an export ended with: its figures in the status bar, or the message
// why nothing was written; nothing once cancelled.
void report(const MeshExportRequest& request, const MeshExportResult& written, double seconds) {
    // There are two layers: a failed Expected carries the message, a good one holds an optional
    // that is empty after a cancel. So *written is the optional and **written the figures.
    if (!written)
        fw::Application::instance()->prompts().messageBox(QString::fromStdString(written.error()));
    else if (*written) {
        // The status bar comes first, as the message box for an empty mesh holds this function
        // until it is closed.
        showFigures(request.path, **written, request.options, seconds);
        tellIfEmpty(request.path, (*written)->meshFigures());
    }
}

}  // namespace

void exportBoundaryMeshCommand(CVelmoraView& view) {
    const std::optional<BoundaryMeshChoice> choice = askChoices(view);
    if (!choice) return;
    const std::optional<QString> path = askPath(view, choice->format);
    if (!path) return;
    auto* frame = dynamic_cast<CMainFrame*>(fw::Application::instance()->mainFrame());
    if (!frame) return;
    // The last value copies the view's colour parameters into the request, so the view may change
    // or close while the export runs.
    MeshExportRequest request{*path, choice->format, choice->options,
                              boundaryLatticeOf(view, choice->latticeSize), view};
    frame->meshExports().start(std::move(request), progressTask(choice->latticeSize), report);
}

}  // namespace velmora
