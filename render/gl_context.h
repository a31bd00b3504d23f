// The little a view needs of its OpenGL context: bind it, release it and
// present the frame. The window's view and the batch renderer each supply
// one; every sequence that touches OpenGL is written once against it.
#pragma once

namespace velmora {

class GlContext {
public:
    virtual ~GlContext() = default;
    // Binds the context to this thread and its drawable. False when there is
    // no usable context: the caller then issues no OpenGL call at all.
    virtual bool makeCurrent() = 0;
    // Unbinds the context; harmless when none is bound.
    virtual void release() = 0;
    // Presents the back buffer.
    virtual void swapBuffers() = 0;
};

// A context that is never there: every drawing step becomes a no-op while
// the calculation itself runs normally.
class NoGlContext final : public GlContext {
public:
    bool makeCurrent() override { return false; }
    void release() override {}
    void swapBuffers() override {}
};

}  // namespace velmora
