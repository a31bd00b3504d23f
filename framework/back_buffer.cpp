/*
 * Keeps a view's drawing in one framebuffer object, which ensureSize makes or replaces and the
 * other methods use while it exists. Every OpenGL call goes through the current context, so one
 * must be current. presentTo and read leave the buffer bound, so drawing can go on after them.
 */
#include "framework/back_buffer.h"

#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QOpenGLFramebufferObject>

namespace velmora::fw {

namespace {

QOpenGLExtraFunctions* gl() { return QOpenGLContext::currentContext()->extraFunctions(); }

// The scissor test would clip clears and copies of the whole buffer; the
// drawing code's setting is restored afterwards.
class ScissorOff {
public:
    ScissorOff() : wasOn_(gl()->glIsEnabled(GL_SCISSOR_TEST)) {
        if (wasOn_) gl()->glDisable(GL_SCISSOR_TEST);
    }
    ~ScissorOff() {
        if (wasOn_) gl()->glEnable(GL_SCISSOR_TEST);
    }

private:
    bool wasOn_;
};

}  // namespace

BackBuffer::BackBuffer() = default;

BackBuffer::~BackBuffer() = default;

void BackBuffer::ensureSize(QSize pixels) {
    // An empty size keeps the old buffer. This early return binds nothing, so drawing still needs
    // bind().
    if (pixels.isEmpty() || (fbo_ && fbo_->size() == pixels)) return;
    fbo_ = std::make_unique<QOpenGLFramebufferObject>(
        pixels, QOpenGLFramebufferObject::CombinedDepthStencil);
    // After a failure there is no buffer: bind() gives false, and the next call tries again.
    if (!fbo_->isValid()) {
        fbo_.reset();
        return;
    }
    fbo_->bind();
    const ScissorOff scissorOff;
    const GLfloat black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    gl()->glClearBufferfv(GL_COLOR, 0, black);
    // New storage has undefined contents. Depth starts at 1, the far end; clearing this way leaves
    // the drawing code's own clear values alone.
    gl()->glClearBufferfi(GL_DEPTH_STENCIL, 0, 1.0f, 0);
}

bool BackBuffer::bind() { return fbo_ && fbo_->bind(); }

void BackBuffer::presentTo(unsigned int targetFramebuffer) {
    if (!fbo_) return;
    const ScissorOff scissorOff;
    const int w = fbo_->width();
    const int h = fbo_->height();
    gl()->glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_->handle());
    gl()->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, targetFramebuffer);
    // Source and target rectangles are equal, so pixels are copied one to one without scaling.
    gl()->glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    fbo_->bind();
}

QImage BackBuffer::read() {
    if (!fbo_) return {};
    const QSize size = fbo_->size();
    QImage image(size, QImage::Format_RGBA8888);
    fbo_->bind();
    // Tight rows of four bytes; the drawing code's packing is restored.
    struct Packing {
        GLenum name;
        GLint wanted;
        GLint saved;
    };
    // The saved values here are placeholders until glGetIntegerv fills them in.
    Packing packing[] = {{GL_PACK_ALIGNMENT, 4, 4},
                         {GL_PACK_ROW_LENGTH, 0, 0},
                         {GL_PACK_SKIP_ROWS, 0, 0},
                         {GL_PACK_SKIP_PIXELS, 0, 0}};
    for (Packing& p : packing) {
        gl()->glGetIntegerv(p.name, &p.saved);
        gl()->glPixelStorei(p.name, p.wanted);
    }
    gl()->glFinish();
    // Four bytes per pixel make each row 4 * width bytes, which matches the image's rows without
    // padding.
    gl()->glReadPixels(0, 0, size.width(), size.height(), GL_RGBA, GL_UNSIGNED_BYTE, image.bits());
    for (const Packing& p : packing) gl()->glPixelStorei(p.name, p.saved);
    // OpenGL gives the bottom row first.
    return image.mirrored();
}

void BackBuffer::release() { fbo_.reset(); }

}  // namespace velmora::fw
