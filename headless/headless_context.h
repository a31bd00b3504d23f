// An OpenGL context without any window system: EGL on Mesa's surfaceless
// platform, a desktop compatibility context (fixed-function OpenGL works),
// drawing into a framebuffer object of exactly width × height pixels with an
// RGBA colour buffer and a depth buffer. Gives the batch renderer and the
// tests the same pixels the window shows; needs no X server.
//
// Each context owns its EGL context, framebuffer and renderbuffers and frees
// them when destroyed. The EGL display they share is opened once per process
// and kept until the process ends.
#pragma once

#include <memory>
#include <string>

#include "common/expected.h"
#include "render/gl_context.h"

namespace velmora {

class HeadlessGlContext final : public GlContext {
public:
    // Creates a context whose drawing area is width × height pixels. Fails
    // with a message when EGL or OpenGL cannot give one. The context is not
    // current afterwards.
    static Expected<std::unique_ptr<HeadlessGlContext>> create(int width, int height);

    ~HeadlessGlContext() override;
    HeadlessGlContext(const HeadlessGlContext&) = delete;
    HeadlessGlContext& operator=(const HeadlessGlContext&) = delete;

    // Binds the context and its framebuffer to this thread. The first bind
    // sets the viewport to the whole drawing area, as a window does.
    bool makeCurrent() override;
    // Unbinds whatever context is current; harmless when none is.
    void release() override;
    // Waits for the frame to be finished. The framebuffer keeps its
    // contents, so a read-back after the swap still sees the frame.
    void swapBuffers() override;

    int width() const { return width_; }
    int height() const { return height_; }

    struct Egl;  // the EGL and framebuffer handles

private:
    HeadlessGlContext(std::unique_ptr<Egl> egl, int width, int height);

    std::unique_ptr<Egl> egl_;
    int width_;
    int height_;
    bool viewportSet_ = false;
};

}  // namespace velmora
