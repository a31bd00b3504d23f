// The progress window of a boundary mesh export: a dialog of the main
// window, which stays usable meanwhile, with the stage, the time left and a
// Cancel button. The export runs on a thread of its own; the window's
// thread shows what it last told (see background_mesh_export.h).
#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <functional>

class QProgressDialog;
class QWidget;

namespace velmora {

class BoundaryMeshProgress {
public:
    // Shown at once over owner, which holds the dialog; cancelled runs once
    // when the user cancels, and the dialog goes.
    BoundaryMeshProgress(QWidget* owner, const QString& task, std::function<void()> cancelled);
    ~BoundaryMeshProgress();
    BoundaryMeshProgress(const BoundaryMeshProgress&) = delete;
    BoundaryMeshProgress& operator=(const BoundaryMeshProgress&) = delete;

    // The stage under way and the share of the whole done (0 to 1).
    void show(const QString& stage, double fraction);

private:
    QPointer<QProgressDialog> dialog_;
    QString task_;
    QElapsedTimer clock_;
};

}  // namespace velmora
