#include "framework/view.h"

#include <QKeyEvent>
#include <QMetaObject>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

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
    return QOpenGLContext::currentContext() == context();
}

void View::glDoneCurrent() {
    if (!inGlCallback_ && hasGlContext()) doneCurrent();
}

void View::glSwapBuffers() {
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
    const QSize size = framebufferSize();
    QImage image(size, QImage::Format_RGBA8888);
    QOpenGLFunctions* gl = context()->functions();
    GLint alignment = 4;
    gl->glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    gl->glPixelStorei(GL_PACK_ALIGNMENT, 4);
    gl->glFinish();
    gl->glReadPixels(0, 0, size.width(), size.height(), GL_RGBA, GL_UNSIGNED_BYTE, image.bits());
    gl->glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    glDoneCurrent();
    // OpenGL gives the bottom row first.
    return image.mirrored();
}

void View::fitFrame(QSize clientSize) {
    if (!frame_ || frame_->isMaximized() || frame_->isMinimized()) return;
    fitWindowToClient(*frame_, *this, clientSize);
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
    contextConnection_ = connect(context(), &QOpenGLContext::aboutToBeDestroyed, this,
                                 [this] { destroyView(); }, Qt::DirectConnection);
    created_ = true;
    inGlCallback_ = true;
    OnCreate();
    inGlCallback_ = false;
    if (initialUpdatePending_)
        QMetaObject::invokeMethod(this, [this] { runInitialUpdate(); }, Qt::QueuedConnection);
}

void View::resizeGL(int width, int height) {
    if (destroyed_) return;
    inGlCallback_ = true;
    OnSize(width, height);
    inGlCallback_ = false;
}

void View::paintGL() {
    if (destroyed_) return;
    inGlCallback_ = true;
    OnDraw();
    inGlCallback_ = false;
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

void View::requestInitialUpdate() {
    initialUpdatePending_ = true;
    if (created_) runInitialUpdate();
}

void View::runInitialUpdate() {
    if (!initialUpdatePending_ || destroyed_) return;
    initialUpdatePending_ = false;
    OnInitialUpdate();
}

void View::destroyView() {
    if (destroyed_) return;
    destroyed_ = true;
    initialUpdatePending_ = false;
    inDestroy_ = true;
    const bool current = glMakeCurrent();
    OnDestroy();
    if (current) doneCurrent();
    inDestroy_ = false;
}

}  // namespace velmora::fw
