#include "app/main_frame.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <chrono>

#include "app/calculation_progress.h"
#include "app/velmora_view.h"
#include "fractal/view_state.h"
#include "framework/frame_status_bar.h"
#include "ui/command_texts.h"
#include "ui/tool_bar_pictures.h"

namespace velmora {

namespace {

// 25 pictures a second while a calculation runs.
constexpr std::chrono::milliseconds kCalculationRepaintInterval{40};

fw::FrameResources frameResources() {
    fw::FrameResources resources;
    resources.appTitle = QStringLiteral("Velmora");
    resources.icon = applicationIcon();
    resources.noDocumentMenu = menuWithoutDocument();
    resources.documentMenu = menuWithDocument();
    resources.commands = commandRows();
    resources.toolBar = toolBarButtons();
    resources.toolBarButtonSize = kToolBarButtonSize;
    return resources;
}

}  // namespace

CMainFrame::CMainFrame() : fw::MainFrame(frameResources()), progress_(new CalculationProgress) {
    frameStatusBar()->addBeforeKeyPanes(progress_);
    // The bar follows the active window; its steps report themselves.
    followActiveWindow_ = connect(mdiArea(), &QMdiArea::subWindowActivated, this,
                                  [this] { updateCalculationProgress(); });
    // A calculation counts down its caption every few steps; the window
    // shows the latest count at a steady pace instead of composing itself
    // after each one (the steps would wait on that).
    paceRepaintsWhile([] { return anyViewCalculating != 0; }, kCalculationRepaintInterval);
    QApplication::instance()->installEventFilter(this);
}

CMainFrame::~CMainFrame() {
    QApplication::instance()->removeEventFilter(this);
    disconnect(followActiveWindow_);
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress ||
        static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape)
        return fw::MainFrame::eventFilter(watched, event);
    // A dialog or an open menu takes Escape for itself.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != this || QApplication::activeModalWidget() ||
        QApplication::activePopupWidget())
        return false;
    auto* view = dynamic_cast<CVelmoraView*>(activeView());
    if (!view || !view->generatingSurface()) return false;
    view->cancelSurface();
    return true;
}

void CMainFrame::updateCalculationProgress() {
    progress_->show(dynamic_cast<const CVelmoraView*>(activeView()));
}

}  // namespace velmora
