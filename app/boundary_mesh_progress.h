// The progress of a boundary mesh export: a window-modal progress dialog of
// the main window with the time left and a Cancel button. It is fed from
// the export's progress callback, which runs on the main thread, and lets
// the event loop handle paints and the Cancel button at every report.
#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QString>

class QProgressDialog;
class QWidget;

namespace velmora {

class BoundaryMeshProgress {
public:
    // Shown at once over owner, which holds the dialog.
    BoundaryMeshProgress(QWidget* owner, const QString& task);
    ~BoundaryMeshProgress();
    BoundaryMeshProgress(const BoundaryMeshProgress&) = delete;
    BoundaryMeshProgress& operator=(const BoundaryMeshProgress&) = delete;

    // The stage under way and the share of the whole done (0 to 1); false
    // once the user has cancelled.
    bool report(const QString& stage, double fraction);

private:
    QPointer<QProgressDialog> dialog_;
    QString task_;
    QElapsedTimer clock_;
};

}  // namespace velmora
