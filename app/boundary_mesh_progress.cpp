#include "app/boundary_mesh_progress.h"

#include <QCoreApplication>
#include <QProgressDialog>

#include "app/calculation_progress.h"

namespace velmora {

namespace {

constexpr int kSteps = 1000;

}  // namespace

BoundaryMeshProgress::BoundaryMeshProgress(QWidget* owner, const QString& task)
    : dialog_(
          new QProgressDialog(task + u'\n' + u'\n', QStringLiteral("Cancel"), 0, kSteps, owner)),
      task_(task) {
    dialog_->setWindowTitle(QStringLiteral("Export Boundary Mesh"));
    dialog_->setWindowModality(Qt::WindowModal);
    // Reaching the end must not reset the dialog: Cancel stays seen.
    dialog_->setAutoReset(false);
    dialog_->setAutoClose(false);
    dialog_->setMinimumDuration(0);
    dialog_->setValue(0);
    dialog_->show();
    clock_.start();
    QCoreApplication::processEvents();
}

BoundaryMeshProgress::~BoundaryMeshProgress() { delete dialog_.data(); }

bool BoundaryMeshProgress::report(const QString& stage, double fraction) {
    if (!dialog_) return false;
    dialog_->setValue(static_cast<int>(fraction * kSteps));
    // Three lines always, so that the dialog keeps its size.
    dialog_->setLabelText(task_ + u'\n' + stage + u'\n' + timeLeftText(clock_.elapsed(), fraction));
    // Paints, and the Cancel button or Escape.
    QCoreApplication::processEvents();
    return dialog_ && !dialog_->wasCanceled();
}

}  // namespace velmora
