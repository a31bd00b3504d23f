/*
 * Derives the viewport and the orthographic box from the view's fields and loads them into OpenGL.
 * setupProjection works in a fixed order: extents, then box, then matrices, with the extents kept
 * in the ViewState. The arithmetic sits in functions without OpenGL calls, which sort out zero,
 * infinite and oversized values first.
 */
#include "render/projection.h"

#include <GL/gl.h>

#include <cmath>
#include <limits>

namespace velmora {

int projectionExtentW(int gridN, int viewportW, int viewportH) {
    const double ratio = static_cast<double>(viewportW) / static_cast<double>(viewportH);
    // A grid of 100 in an 800 by 600 viewport gives 133.33, cut to 133.
    const double extent = std::trunc(static_cast<double>(gridN) * ratio);
    constexpr double kLowest = std::numeric_limits<int>::min();
    constexpr double kHighest = std::numeric_limits<int>::max();
    // Casting NaN or an out-of-range double to int is undefined. NaN needs its own test because
    // both comparisons below are false for it.
    if (std::isnan(extent)) return 0;
    if (extent <= kLowest) return std::numeric_limits<int>::min();
    if (extent >= kHighest) return std::numeric_limits<int>::max();
    return static_cast<int>(extent);
}

OrthoBox orthoBox(float clipping, int extentW, int extentH) {
    const double c = clipping;
    const double w = extentW;
    const double h = extentH;
    if (w <= h) return {-c * w / h, c * w / h, -c, c, -2 * c * h / w, 2 * c * h / w};
    // With clipping 2 and extents 133 by 100, x spans ±2, y about ±1.504 and depth ±5.32.
    return {-c, c, -c * h / w, c * h / w, -2 * c * w / h, 2 * c * w / h};
}

bool orthoBoxUsable(const OrthoBox& box) {
    for (double bound : {box.left, box.right, box.bottom, box.top, box.zNear, box.zFar})
        if (!std::isfinite(bound)) return false;
    return box.left != box.right && box.bottom != box.top && box.zNear != box.zFar;
}

bool updateProjectionExtents(ViewState& view) {
    if (view.viewportW == 0 || view.viewportH == 0) return false;
    view.projExtentW = projectionExtentW(view.gridN, view.viewportW, view.viewportH);
    // The 1 keeps orthoBox from dividing by a zero height. A zero width can still arise by
    // truncation; orthoBoxUsable then rejects the resulting depth.
    view.projExtentH = view.gridN2 != 0 ? view.gridN2 : 1;
    return true;
}

void copyViewportSize(ViewState& view) {
    view.viewportW = view.imageWidth;
    view.viewportH = view.imageHeight;
}

void updateViewport(ViewState& view) {
    copyViewportSize(view);
    if (view.viewReady) setupProjection(view);
}

void setupProjection(ViewState& view) {
    if (!updateProjectionExtents(view)) return;
    glViewport(0, 0, view.viewportW, view.viewportH);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    const OrthoBox box = orthoBox(view.clipping, view.projExtentW, view.projExtentH);
    if (orthoBoxUsable(box)) glOrtho(box.left, box.right, box.bottom, box.top, box.zNear, box.zFar);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glFlush();
}

void applyRotation(const ViewState& view) {
    glPushMatrix();
    // OpenGL applies the last matrix first, so a vertex is turned about z and then about x.
    glRotatef(view.rotX, 1.0f, 0.0f, 0.0f);
    glRotatef(view.rotZ, 0.0f, 0.0f, 1.0f);
}

}  // namespace velmora
