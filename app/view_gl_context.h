// The view's OpenGL context as the drawing code sees it: the window's
// context, bound and released through the view.
#pragma once

#include "framework/view.h"
#include "render/gl_context.h"

namespace velmora {

class ViewGlContext final : public GlContext {
public:
    explicit ViewGlContext(fw::View& view) : view_(view) {}

    bool makeCurrent() override { return view_.glMakeCurrent(); }
    void release() override { view_.glDoneCurrent(); }
    void swapBuffers() override { view_.glSwapBuffers(); }

private:
    fw::View& view_;
};

}  // namespace velmora
