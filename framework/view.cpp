#include "framework/view.h"

#include <QKeyEvent>
#include <QMetaObject>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QResizeEvent>
#include <cmath>

#include "framework/application.h"
#include "framework/child_frame.h"
#include "framework/document.h"
#include "framework/frame_fit.h"
#include "framework/main_frame.h"

namespace velmora::fw {

namespace {

MainFrame* mainFrame() {
    Application* app = Application::instance();
    return app ? app->mainFrame() : nullptr;
}

}  // namespace

View::View() {
    // Keep the framebuffer between paints: a paint that draws nothing leaves
    // the last picture, and reading the frame back finds it.
    setUpdateBehavior(QOpenGLWidget::PartialUpdate);
    setFocusPolicy(Qt::StrongFocus);
}

View::~View() {
    disconnect(contextConnection_);
    destroyView();
    if (document_) document_->RemoveView(this);
}

bool View::glMakeCurrent() {
    if (destroyed_ && !inDestroy_) return false;
    if (!hasGlContext()) return false;
    makeCurrent();
    if (QOpenGLContext::currentContext() != context()) return false;
    backBuffer_.bind();
    return true;
}

void View::glDoneCurrent() {
    if (!inGlCallback_ && hasGlContext()) doneCurrent();
}

void View::glSwapBuffers() {
    if (QOpenGLContext::currentContext() != context() && !glMakeCurrent()) return;
    const GLuint shown = defaultFramebufferObject();
    if (shown == 0) return;  // Qt has not made the widget's framebuffer yet
    backBuffer_.presentTo(shown);
    // Outside a paint the window shows the new pixels once Qt composes it
    // again; that paint draws the same frame.
    if (!inGlCallback_) update();
}

bool View::hasGlContext() const { return created_ && context() && context()->isValid(); }

QSize View::framebufferSize() const {
    const qreal ratio = devicePixelRatioF();
    return {static_cast<int>(std::lround(width() * ratio)),
            static_cast<int>(std::lround(height() * ratio))};
}

QImage View::readLastFrame() {
    if (!glMakeCurrent()) return {};
    QImage image = backBuffer_.read();
    glDoneCurrent();
    return image;
}

void View::fitFrame(QSize clientSize) {
    fittedSize_ = clientSize;
    if (!frame_ || frame_->isMaximized() || frame_->isMinimized()) return;
    fitWindowToClient(*frame_, *this, clientSize);
}

QSize View::sizeHint() const {
    return fittedSize_.isValid() ? fittedSize_ : QOpenGLWidget::sizeHint();
}

bool View::sendCommand(int id) const {
    MainFrame* frame = mainFrame();
    return frame && frame->sendCommand(id);
}

void View::postCommand(int id) const {
    if (MainFrame* frame = mainFrame()) frame->postCommand(id);
}

void View::OnInitialUpdate() { OnUpdate(nullptr, 0); }

void View::OnUpdate(View*, long) { Invalidate(); }

void View::OnSize(int, int) {}

void View::OnKeyDown(int) {}

void View::OnKeyUp(int) {}

void View::OnMouseDrag(MouseDragPhase, QPoint, Qt::MouseButtons) {}

bool View::event(QEvent* event) {
    // Moving the child window into the MDI area changes the view's top-level
    // window while the view is still hidden. Qt would make a context for it
    // there and replace it once the window shows; the drawing code must see
    // one context only, made when the view first shows.
    if (event->type() == QEvent::WindowChangeInternal && !isVisible() && !created_)
        return QWidget::event(event);
    return QOpenGLWidget::event(event);
}

void View::initializeGL() {
    if (destroyed_) return;
    // Qt destroys the context with the widget, or when it must make a new
    // one; either way the drawing code gets its OnDestroy first.
    contextConnection_ = connect(
        context(), &QOpenGLContext::aboutToBeDestroyed, this, [this] { destroyView(); },
        Qt::DirectConnection);
    created_ = true;
    beginGlCallback();
    OnCreate();
    endGlCallback();
    if (initialUpdatePending_)
        QMetaObject::invokeMethod(
            this, [this] { runInitialUpdate(); }, Qt::QueuedConnection);
}

void View::resizeGL(int width, int height) {
    if (destroyed_) return;
    beginGlCallback();
    OnSize(width, height);
    endGlCallback();
}

void View::resizeEvent(QResizeEvent* event) {
    QOpenGLWidget::resizeEvent(event);
    // Qt leaves out resizeGL while the widget has no pixels (a child window
    // shrunk to its title bar); OnSize hears of that size all the same,
    // without the widget's framebuffer.
    if (event->size().isEmpty()) announceSize();
}

void View::paintGL() {
    if (destroyed_) return;
    beginGlCallback();
    OnDraw();
    endGlCallback();
}

void View::keyPressEvent(QKeyEvent* event) {
    OnKeyDown(event->key());
    event->accept();
}

void View::keyReleaseEvent(QKeyEvent* event) {
    if (!event->isAutoRepeat()) OnKeyUp(event->key());
    event->accept();
}

void View::mousePressEvent(QMouseEvent* event) {
    OnMouseDrag(MouseDragPhase::Press, event->position().toPoint(), event->buttons());
}

void View::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() != Qt::NoButton)
        OnMouseDrag(MouseDragPhase::Move, event->position().toPoint(), event->buttons());
}

void View::mouseReleaseEvent(QMouseEvent* event) {
    OnMouseDrag(MouseDragPhase::Release, event->position().toPoint(), event->button());
}

// Qt has made the context current with its own framebuffer bound; the hook
// draws into the back buffer, and Qt gets its framebuffer back afterwards.
void View::beginGlCallback() {
    inGlCallback_ = true;
    backBuffer_.ensureSize(framebufferSize());
    backBuffer_.bind();
}

void View::endGlCallback() {
    inGlCallback_ = false;
    if (QOpenGLContext::currentContext() != context()) return;
    context()->functions()->glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebufferObject());
}

void View::requestInitialUpdate() {
    initialUpdatePending_ = true;
    if (created_) runInitialUpdate();
}

void View::runInitialUpdate() {
    if (!initialUpdatePending_ || destroyed_) return;
    initialUpdatePending_ = false;
    OnInitialUpdate();
}

void View::announceSize() {
    if (created_ && !destroyed_) OnSize(width(), height());
}

void View::destroyView() {
    if (destroyed_) return;
    destroyed_ = true;
    initialUpdatePending_ = false;
    inDestroy_ = true;
    const bool current = glMakeCurrent();
    OnDestroy();
    if (current) {
        backBuffer_.release();
        doneCurrent();
    }
    inDestroy_ = false;
}

}  // namespace velmora::fw
