// A view shows a document in one child window. It is an OpenGL widget: Qt
// owns its context and the framebuffer it draws into; the view's hooks
// follow the life of that context and of the window.
//
// Order of the hooks:
//   OnCreate          once, when the context exists (the widget's first show)
//   OnInitialUpdate   once, after OnCreate, with the document attached
//   OnSize            after OnCreate, at every size change
//   OnDraw            at every paint, with the context current
//   OnUpdate          whenever the document calls UpdateAllViews
//   OnDestroy         once, when the window closes, with the context current
//                     if it was ever created
#pragma once

#include <QImage>
#include <QOpenGLWidget>

#include "framework/back_buffer.h"
#include "framework/command_target.h"

namespace velmora::fw {

class ChildFrame;
class Document;

enum class MouseDragPhase { Press, Move, Release };

class View : public QOpenGLWidget, public CommandTarget {
public:
    View();
    ~View() override;

    Document* GetDocument() const { return document_; }
    // The child window holding the view; null before it is placed in one.
    ChildFrame* GetParentFrame() const { return frame_; }

    // Schedules a repaint; never draws at once.
    void Invalidate() { update(); }

    // ---- The context, for the drawing code ----
    // The view draws double-buffered: every OpenGL call, in a hook or
    // between glMakeCurrent and glDoneCurrent, draws into the back buffer,
    // and the window shows it only after glSwapBuffers. A paint that draws
    // nothing leaves the window as it was.
    //
    // Binds the view's context and its back buffer. False when there is no
    // usable context; then no OpenGL call may be made.
    bool glMakeCurrent();
    // Unbinds it. Inside OnCreate, OnSize and OnDraw this does nothing: Qt
    // still needs the context when the hook returns.
    void glDoneCurrent();
    // Shows the back buffer in the window; it keeps its pixels.
    void glSwapBuffers();
    bool hasGlContext() const;
    // Logical size times devicePixelRatioF(): the pixels of the back buffer.
    QSize framebufferSize() const;
    // The back buffer's pixels, the last frame drawn, top row first; a null
    // image without a context. Nothing is drawn for it.
    QImage readLastFrame();

    // Resizes the child window so that the view's client area becomes
    // exactly clientSize logical pixels; a maximized or minimized child
    // window is left as it is. The size is also the view's size hint from
    // then on, so that arranging the windows (Cascade) keeps it.
    void fitFrame(QSize clientSize);
    QSize sizeHint() const override;

    // Commands go to the main frame, which routes them to the active view.
    bool sendCommand(int id) const;
    void postCommand(int id) const;

protected:
    virtual void OnCreate() {}
    // The default calls OnUpdate(nullptr, 0).
    virtual void OnInitialUpdate();
    // The default schedules a repaint.
    virtual void OnUpdate(View* sender, long hint);
    virtual void OnDraw() {}
    virtual void OnSize(int width, int height);
    virtual void OnDestroy() {}
    // Every key press, auto-repeats included; a key's release once, when
    // the key comes up.
    virtual void OnKeyDown(int key);
    virtual void OnKeyUp(int key);
    // Press, moves while a button is held, release; pos in logical pixels.
    // buttons: those held at a press or move, the one let go at a release.
    virtual void OnMouseDrag(MouseDragPhase phase, QPoint pos, Qt::MouseButtons buttons);

    bool event(QEvent* event) override;
    void initializeGL() override;
    void resizeGL(int width, int height) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintGL() override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    friend class ChildFrame;
    friend class Document;
    friend class DocTemplate;

    void beginGlCallback();
    void endGlCallback();
    void requestInitialUpdate();
    void runInitialUpdate();
    // Runs OnSize for the present size, outside Qt's resizeGL.
    void announceSize();
    // Runs OnDestroy once; the view draws nothing afterwards.
    void destroyView();

    Document* document_ = nullptr;
    ChildFrame* frame_ = nullptr;
    bool created_ = false;
    bool destroyed_ = false;
    bool initialUpdatePending_ = false;
    bool inGlCallback_ = false;  // inside initializeGL, resizeGL or paintGL
    bool inDestroy_ = false;
    QSize fittedSize_;  // the last client size asked of fitFrame
    BackBuffer backBuffer_;
    QMetaObject::Connection contextConnection_;
};

}  // namespace velmora::fw
