#include "framework/child_frame.h"

#include <QCloseEvent>
#include <QMetaObject>
#include <QWindowStateChangeEvent>

#include "framework/application.h"
#include "framework/document.h"
#include "framework/main_frame.h"
#include "framework/view.h"

namespace velmora::fw {

ChildFrame::ChildFrame(View* view) : view_(view) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWidget(view);
    view->frame_ = this;
}

ChildFrame::~ChildFrame() { detachView(); }

void ChildFrame::setWindowNumber(int number) {
    windowNumber_ = number;
    updateCaption();
}

void ChildFrame::updateCaption() {
    const Document* doc = view_->GetDocument();
    if (!doc) return;
    QString caption = doc->GetTitle();
    if (windowNumber_ > 0) caption += u':' + QString::number(windowNumber_);
    setWindowTitle(caption);
    if (isMaximized()) updateMainTitle();
}

void ChildFrame::closeWithoutAsking() {
    askDocument_ = false;
    close();
}

void ChildFrame::closeEvent(QCloseEvent* event) {
    Document* doc = view_->GetDocument();
    if (askDocument_ && doc && !doc->CanCloseFrame(this)) {
        event->ignore();
        return;
    }
    QMdiSubWindow::closeEvent(event);
    if (!event->isAccepted()) return;
    closing_ = true;
    detachView();
    if (Application* app = Application::instance())
        if (MainFrame* frame = app->mainFrame()) frame->childFramesChanged();
}

// A window restored from its icon may come back at its old size, so no
// resize tells the view; it hears of its size all the same, as at every
// change between minimized, maximized and normal. Becoming active or
// inactive is a change of state too, but not of size.
void ChildFrame::changeEvent(QEvent* event) {
    QMdiSubWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange) return;
    QMetaObject::invokeMethod(
        this, [] { updateMainTitle(); }, Qt::QueuedConnection);
    if (isMinimized()) return;
    const Qt::WindowStates before =
        static_cast<QWindowStateChangeEvent*>(event)->oldState() & ~Qt::WindowActive;
    if (before == (windowState() & ~Qt::WindowActive)) return;
    QMetaObject::invokeMethod(
        view_, [view = view_] { view->announceSize(); }, Qt::QueuedConnection);
}

void ChildFrame::updateMainTitle() {
    if (Application* app = Application::instance())
        if (MainFrame* frame = app->mainFrame()) frame->updateTitle();
}

void ChildFrame::detachView() {
    if (detached_) return;
    detached_ = true;
    view_->destroyView();
    if (Document* doc = view_->GetDocument()) doc->RemoveView(view_);
}

}  // namespace velmora::fw
