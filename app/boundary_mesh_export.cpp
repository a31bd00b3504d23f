#include "app/boundary_mesh_export.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <optional>
#include <string>

#include "app/boundary_mesh_progress.h"
#include "app/export_commands.h"
#include "app/velmora_view.h"
#include "common/c_locale_text.h"
#include "export/boundary_mesh_file.h"
#include "framework/application.h"
#include "framework/frame_status_bar.h"
#include "framework/main_frame.h"
#include "framework/prompts.h"
#include "mesh/boundary_mesh_checks.h"
#include "ui/boundary_mesh_dialog.h"

namespace velmora {

namespace {

struct FormatFile {
    QString extension;
    QString filter;
};

// By the dialog's format button: STL or PLY first in the file dialog.
const FormatFile kFormatFiles[] = {
    {QStringLiteral("stl"),
     QStringLiteral("STL Files (*.stl)|*.stl|PLY Files (*.ply)|*.ply|All Files (*.*)|*.*||")},
    {QStringLiteral("ply"),
     QStringLiteral("PLY Files (*.ply)|*.ply|STL Files (*.stl)|*.stl|All Files (*.*)|*.*||")},
};

struct BoundaryMeshChoice {
    int latticeSize;
    int format;
};

std::optional<BoundaryMeshChoice> askLatticeAndFormat(const CVelmoraView& view) {
    CBoundaryMeshDlg dialog;
    dialog.latticeSize = view.meshSize;
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return BoundaryMeshChoice{dialog.latticeSize, dialog.format};
}

std::optional<QString> askPath(const CVelmoraView& view, const FormatFile& file) {
    return fw::Application::instance()->prompts().saveFileName(
        {QString(), file.filter, file.extension,
         proposedExportName(view, QStringLiteral("-boundary.") + file.extension)});
}

QString progressTask(int latticeSize) {
    return QStringLiteral("Building the boundary mesh of lattice size %1...")
        .arg(QString::fromStdString(formatDecimal(latticeSize)));
}

void showFigures(const QString& path, const BoundaryMeshFigures& figures, double seconds) {
    const QString text =
        QStringLiteral("Boundary mesh \"%1\": %2")
            .arg(QFileInfo(path).fileName(),
                 QString::fromStdString(boundaryMeshFiguresText(figures, seconds)));
    fw::Application::instance()->mainFrame()->frameStatusBar()->showMessage(text);
}

// Writes the mesh while a progress window shows how far it is; the window
// closes when the writing ends.
Expected<std::optional<BoundaryMeshFigures>> writeShowingProgress(const QString& path,
                                                                  const BoundaryLattice& lattice,
                                                                  int latticeSize) {
    BoundaryMeshProgress progress(fw::Application::instance()->mainFrame(),
                                  progressTask(latticeSize));
    return writeBoundaryMeshFile(path.toStdString(), lattice, [&progress](double fraction) {
        return progress.report(fraction);
    });
}

// An empty mesh is written, but said in a message box, as velmora-render
// says it.
void tellIfEmpty(const QString& path, const BoundaryMeshFigures& figures) {
    if (const Status filled = checkBoundaryMeshNotEmpty(figures, path.toStdString()); !filled)
        fw::Application::instance()->prompts().messageBox(QString::fromStdString(filled.error()));
}

}  // namespace

void exportBoundaryMeshCommand(CVelmoraView& view) {
    const std::optional<BoundaryMeshChoice> choice = askLatticeAndFormat(view);
    if (!choice) return;
    const std::optional<QString> path = askPath(view, kFormatFiles[choice->format]);
    if (!path) return;
    const BoundaryLattice lattice = boundaryLatticeOf(view, choice->latticeSize);

    QElapsedTimer clock;
    clock.start();
    const Expected<std::optional<BoundaryMeshFigures>> written =
        writeShowingProgress(*path, lattice, choice->latticeSize);
    const double seconds = static_cast<double>(clock.elapsed()) / 1000.0;
    if (!written)
        fw::Application::instance()->prompts().messageBox(QString::fromStdString(written.error()));
    else if (*written) {
        showFigures(*path, **written, seconds);
        tellIfEmpty(*path, **written);
    }
}

}  // namespace velmora
