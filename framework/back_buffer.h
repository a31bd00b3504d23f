// The view's back buffer. Qt's OpenGL widget draws into one framebuffer that
// it shows as it stands after every paint. A view, however, draws into a
// back buffer and shows it by swapping; what it draws outside a paint, or a
// paint that draws nothing, leaves the window as it was. This buffer is that
// back buffer: all drawing goes here, and a swap copies it to the widget's
// framebuffer. It keeps its pixels until drawn over, so reading it gives the
// last frame drawn.
#pragma once

#include <QImage>
#include <QSize>
#include <memory>

class QOpenGLContext;
class QOpenGLFramebufferObject;

namespace velmora::fw {

class BackBuffer {
public:
    BackBuffer();
    ~BackBuffer();
    BackBuffer(const BackBuffer&) = delete;
    BackBuffer& operator=(const BackBuffer&) = delete;

    // All with the context current.
    // Makes the buffer pixels large (colour and depth); a new buffer starts
    // black, a buffer of the same size keeps its pixels.
    void ensureSize(QSize pixels);
    // Binds it for drawing and reading; false when there is none.
    bool bind();
    // Copies its colour into the framebuffer target, then binds it again.
    void presentTo(unsigned int targetFramebuffer);
    // Its pixels, top row first; a null image when there is none.
    QImage read();
    // Frees it; the context must be the one it was made in.
    void release();

private:
    std::unique_ptr<QOpenGLFramebufferObject> fbo_;
};

}  // namespace velmora::fw
