/*
 * Wraps each OpenGL sequence of a view in one bind and one release, where the result of
 * makeCurrent decides which setup runs and whether release is called. Two flags of ViewState steer
 * the order: isCalculating keeps paints and steps apart, and restartPending marks the step that
 * sets up lighting and grid again before anything is scanned.
 */
#include "render/view_graphics.h"

#include "fractal/sampling.h"
#include "fractal/surface.h"
#include "render/grid_setup.h"
#include "render/lighting.h"
#include "render/projection.h"
#include "render/scene.h"

namespace velmora {

namespace {

// Lighting and grid, or only the grid's frame when there is no context.
void setupLightingAndGrid(ViewState& view, bool bound) {
    if (bound) {
        setupLighting(view);
        setupGrid(view);
    } else {
        setupGridFrame(view);
    }
}

// The first step of a calculation sets up lighting and grid again.
void setupFirstStep(ViewState& view, bool bound) {
    // The flag is read here but not cleared; both callers run this before advanceScan or
    // beginStep.
    if (!view.restartPending) return;
    setupLightingAndGrid(view, bound);
    anyViewCalculating = 1;
}

}  // namespace

GeometryStatus createViewGraphics(ViewState& view, GlContext& context) {
    setupViewGraphics(view, context);
    return generateSurface(view);
}

void setupViewGraphics(ViewState& view, GlContext& context) {
    const bool bound = context.makeCurrent();
    setupLightingAndGrid(view, bound);
    if (bound) context.release();
}

ScanOutcome calculationStep(ViewState& view, GlContext& context) {
    if (!view.isCalculating) return ScanOutcome::idle;
    const bool bound = context.makeCurrent();
    setupFirstStep(view, bound);
    const ScanOutcome outcome = advanceScan(view);
    if (bound) context.release();
    return outcome;
}

void prepareCalculationStep(ViewState& view, GlContext& context) {
    // Later steps have no OpenGL work here, so the context is bound just for a restart; beginStep
    // runs either way.
    if (view.restartPending) {
        const bool bound = context.makeCurrent();
        setupFirstStep(view, bound);
        if (bound) context.release();
    }
    beginStep(view);
}

GeometryStatus paintViewWithStatus(ViewState& view, GlContext& context, FrameSurface surface) {
    if (view.isCalculating) return GeometryStatus::ok;
    if (!context.makeCurrent()) {
        // Without a context the scene geometry is still updated, so the caller gets its status
        // even though nothing is drawn.
        updateProjectionExtents(view);
        return updateSceneGeometry(view, surface);
    }
    setupLighting(view);
    setupProjection(view);
    GeometryStatus status = GeometryStatus::ok;
    // Only the quaternion frame can report a failure; a surface frame leaves the status ok.
    if (view.quaternionMode)
        status = drawQuaternionScene(view, surface);
    else
        drawSurfaceScene(view);
    context.swapBuffers();
    context.release();
    return status;
}

void paintView(ViewState& view, GlContext& context, FrameSurface surface) {
    paintViewWithStatus(view, context, surface);
}

void resizeView(ViewState& view, GlContext& context) {
    if (!context.makeCurrent()) {
        copyViewportSize(view);
        if (view.viewReady) updateProjectionExtents(view);
        return;
    }
    updateViewport(view);
    context.release();
}

}  // namespace velmora
