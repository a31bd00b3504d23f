/*
 * Runs the viewer's opening, calculation and painting steps on a context handed in by the caller,
 * and turns the painted frame into a bitmap or an error message.
 */
#include "headless/picture_renderer.h"

#include "render/bitmap_export.h"
#include "render/frame_readback.h"
#include "render/view_graphics.h"

namespace velmora {

GeometryStatus openView(ViewState& view, GlContext& context) {
    // The status is held back until the end: both size changes and viewReady follow even when
    // creation fails.
    const GeometryStatus status = createViewGraphics(view, context);
    resizeView(view, context);
    view.viewReady = 1;
    resizeView(view, context);
    return status;
}

ScanOutcome finishCalculation(ViewState& view, GlContext& context,
                              const std::function<void(const ViewState&)>& afterStep) {
    ScanOutcome outcome = ScanOutcome::idle;
    while (view.isCalculating) {
        outcome = calculationStep(view, context);
        if (afterStep) afterStep(view);
    }
    return outcome;
}

Expected<FrameBitmap> renderPicture(ViewState& view, GlContext& context) {
    if (paintViewWithStatus(view, context) == GeometryStatus::outOfMemory)
        return fail(meshTooLargeMessage(view.meshSize, kMeshOptionAdvice));
    // The read-back needs a current context, so release waits until the frame is copied, and runs
    // whether or not reading succeeded.
    if (!context.makeCurrent()) return fail("OpenGL context is not usable");
    std::optional<FrameBitmap> frame = readFrameBitmap();
    context.release();
    if (!frame) return fail(std::string(kBitmapReadFailedMessage));
    return std::move(*frame);
}

}  // namespace velmora
