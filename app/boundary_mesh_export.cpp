/*
 * Takes the boundary mesh export from the questions to the message about its result. Two dialogs
 * settle the choices and the path, and dismissing either ends the command before anything is
 * written. The writing then runs inside the command's own call, and its callback feeds the
 * progress window. It ends in one of three ways: an error goes to a message box, an empty optional
 * passes in silence, and figures go to the status bar.
 */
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

// What the first dialog settles, kept as plain values so that the dialog can go before the file
// dialog opens.
struct BoundaryMeshChoice {
    int latticeSize;
    MeshFormat format;
    PrintOptions options;
};

// Starts from the view's own mesh size; nullopt means the dialog was not accepted.
std::optional<BoundaryMeshChoice> askChoices(const CVelmoraView& view) {
    CBoundaryMeshDlg dialog;
    dialog.latticeSize = view.meshSize;
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    // dialog.format is an index into meshFormats(), not a format itself, so it has to stay within
    // that list.
    return BoundaryMeshChoice{dialog.latticeSize, meshFormats()[dialog.format].format,
                              dialog.printOptions()};
}

// The file dialog keeps the format's ending.
std::optional<QString> askPath(const CVelmoraView& view, MeshFormat format) {
    const QString extension = QString::fromUtf8(meshFormatRow(format).extension);
    // The extension comes without its dot, which is added here: a picture named "rabbit" saved as
    // ply is proposed as "rabbit-boundary.ply".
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
    // Both texts go into one arg() call, which fills the places in a single pass; with chained
    // calls, a file name containing "%2" would be taken for a place to fill.
    const QString text =
        QStringLiteral("Boundary mesh \"%1\": %2")
            .arg(QFileInfo(path).fileName(),
                 QString::fromStdString(printFiguresText(figures, options, seconds)));
    fw::Application::instance()->mainFrame()->frameStatusBar()->showMessage(text);
}

// Writes the mesh while a progress window shows the stage and how far it
// is; the window closes when the writing ends.
Expected<std::optional<PrintFigures>> writeShowingProgress(const QString& path,
                                                           const BoundaryMeshChoice& choice,
                                                           const BoundaryLattice& lattice,
                                                           const ViewParameters& colours) {
    // A local object, so the window closes on every way out of this function, before the caller
    // shows any message.
    BoundaryMeshProgress progress(fw::Application::instance()->mainFrame(),
                                  progressTask(choice.latticeSize));
    // The callback holds progress by reference and so must not outlive this call. It passes on
    // what report() returns, which is false once the user has cancelled or the dialog is gone.
    return writeBoundaryMeshFile(path.toStdString(), choice.format, lattice, choice.options,
                                 colours, [&progress](PrintStage stage, double done) {
                                     return progress.report(
                                         QString::fromUtf8(printStageText(stage)), done);
                                 });
}

// An empty mesh is written, but said in a message box, as velmora-render
// says it.
void tellIfEmpty(const QString& path, const BoundaryMeshFigures& figures) {
    // The check gives its message as an error, so a false status here means an empty mesh and not
    // a failed write.
    if (const Status filled = checkBoundaryMeshNotEmpty(figures, path.toStdString()); !filled)
        fw::Application::instance()->prompts().messageBox(QString::fromStdString(filled.error()));
}

}  // namespace

void exportBoundaryMeshCommand(CVelmoraView& view) {
    const std::optional<BoundaryMeshChoice> choice = askChoices(view);
    if (!choice) return;
    const std::optional<QString> path = askPath(view, choice->format);
    if (!path) return;
    const BoundaryLattice lattice = boundaryLatticeOf(view, choice->latticeSize);

    // Started after the dialogs and the making of the lattice, so the seconds shown cover the
    // writing alone.
    QElapsedTimer clock;
    clock.start();
    const Expected<std::optional<PrintFigures>> written =
        writeShowingProgress(*path, *choice, lattice, view);
    const double seconds = static_cast<double>(clock.elapsed()) / 1000.0;
    if (!written)
        fw::Application::instance()->prompts().messageBox(QString::fromStdString(written.error()));
    else if (*written) {
        // The status line comes first because the message box about an empty mesh waits for the
        // user.
        showFigures(*path, **written, choice->options, seconds);
        tellIfEmpty(*path, (*written)->meshFigures());
    }
}

}  // namespace velmora
