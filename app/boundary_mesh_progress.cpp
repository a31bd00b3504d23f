/*
 * Keeps a non-modal progress dialog that can go before the object holding it does: a cancel hides
 * and deletes it, and the end of its parent window deletes it too. The QPointer is null from then
 * on, which turns later updates and the final delete into nothing.
 */
#include "app/boundary_mesh_progress.h"

#include <QProgressDialog>
#include <utility>

#include "app/calculation_progress.h"

namespace velmora {

namespace {

constexpr int kSteps = 1000;

}  // namespace

BoundaryMeshProgress::BoundaryMeshProgress(QWidget* owner, const QString& task,
                                           std::function<void()> cancelled)
    : dialog_(
          new QProgressDialog(task + u'\n' + u'\n', QStringLiteral("Cancel"), 0, kSteps, owner)),
      task_(task) {
    dialog_->setWindowTitle(QStringLiteral("Export Boundary Mesh"));
    dialog_->setWindowModality(Qt::NonModal);
    // Reaching the end must not reset the dialog: Cancel stays seen.
    dialog_->setAutoReset(false);
    dialog_->setAutoClose(false);
    dialog_->setMinimumDuration(0);
    dialog_->setValue(0);
    // The dialog is also the connection's context, so the lambda goes with it.
    QObject::connect(dialog_, &QProgressDialog::canceled, dialog_,
                     [dialog = dialog_.data(), cancelled = std::move(cancelled)] {
                         dialog->hide();
                         // Not deleted at once, since the dialog is still sending the signal
                         // answered here.
                         dialog->deleteLater();
                         if (cancelled) cancelled();
                     });
    dialog_->show();
    clock_.start();
}

BoundaryMeshProgress::~BoundaryMeshProgress() { delete dialog_.data(); }

void BoundaryMeshProgress::show(const QString& stage, double fraction) {
    if (!dialog_) return;
    // The fraction is cut to whole thousandths: 0.2567 gives step 256.
    dialog_->setValue(static_cast<int>(fraction * kSteps));
    // Three lines always, so that the dialog keeps its size.
    dialog_->setLabelText(task_ + u'\n' + stage + u'\n' + timeLeftText(clock_.elapsed(), fraction));
}

}  // namespace velmora
