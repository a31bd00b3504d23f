/*
 * Checks the projection through the matrix that OpenGL holds after a paint, and through where a
 * drawn point ends up. paintedProjection paints a view and fetches the matrix; the tests compare
 * it with the expected box, with the identity when the box is refused, or with the previous
 * projection when the viewport has no height. The last test reads pixels instead, which covers
 * rotation and clipping together.
 */
#include "render/projection.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>

#include "fractal/sampling.h"
#include "render/view_graphics.h"
#include "tests/render/gl_test_support.h"

namespace velmora {
namespace {

// Column by column, as OpenGL returns it: m[0], m[5] and m[10] scale, m[12] and m[13] shift.
struct Projection {
    double m[16];
};

// The projection matrix the last paint left.
Projection paintedProjection(ViewState& view, GlContext& context) {
    // The paint comes first because it is what sets the matrix read below.
    paintView(view, context);
    Projection p{};
    EXPECT_TRUE(context.makeCurrent());
    glGetDoublev(GL_PROJECTION_MATRIX, p.m);
    context.release();
    return p;
}

bool isIdentity(const Projection& p) {
    // The diagonal sits at 0, 5, 10 and 15, the multiples of 5. Exact comparison is right here, as
    // a loaded identity involves no rounding.
    for (int k = 0; k < 16; ++k)
        if (p.m[k] != (k % 5 == 0 ? 1.0 : 0.0)) return false;
    return true;
}

TEST(Projection, OrthographicBoxFollowsTheTruncatedExtents) {
    // At 320 × 240 the wider extent is 80 × 320 / 240 = 106.67, cut to 106, and the half height
    // becomes 2.2 × 80 / 106 = 1.66038; without the cut it would be 1.65. The depth is 4.4 times
    // the larger extent over the smaller: 4.4 × 106 / 80 = 5.83. In portrait the width is the
    // shorter side: 2.2 × 60 / 80 = 1.65.
    struct Case {
        int width, height;
        int extentW, extentH;
        double halfX, halfY, depth;
    } cases[] = {{320, 240, 106, 80, 2.2, 1.66038, 5.83},
                 {1024, 768, 106, 80, 2.2, 1.66038, 5.83},
                 {256, 256, 80, 80, 2.2, 2.2, 4.4},
                 {240, 320, 60, 80, 1.65, 2.2, 5.86667}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        auto context = test::makeContext(c.width, c.height);
        ASSERT_TRUE(context);
        ViewState view;
        test::openSizedView(view, *context, c.width, c.height);
        const Projection p = paintedProjection(view, *context);
        EXPECT_EQ(view.projExtentW, c.extentW);
        EXPECT_EQ(view.projExtentH, c.extentH);
        // glOrtho: m[0] = 2 / (r − l), m[5] = 2 / (t − b), m[10] = −2 / (f − n).
        EXPECT_NEAR(1 / p.m[0], c.halfX, 1e-5);
        // For a centred box r − l is twice the half width, so the reciprocal of the scale is the
        // half extent itself.
        EXPECT_NEAR(1 / p.m[5], c.halfY, 1e-5);
        EXPECT_NEAR(-1 / p.m[10], c.depth, 1e-5);
        EXPECT_EQ(p.m[12], 0.0);  // centred
        EXPECT_EQ(p.m[13], 0.0);
        GLint viewport[4];
        ASSERT_TRUE(context->makeCurrent());
        glGetIntegerv(GL_VIEWPORT, viewport);
        context->release();
        EXPECT_EQ(viewport[2], c.width);
        EXPECT_EQ(viewport[3], c.height);
    }
}

TEST(Projection, RejectedBoxesLeaveTheIdentity) {
    auto context = test::makeContext(64, 48);
    ASSERT_TRUE(context);
    {
        ViewState view;
        test::openSizedView(view, *context, 64, 48);
        // glOrtho refuses a box without width and leaves the matrix as it was, so the identity
        // loaded before it remains.
        view.clipping = 0.0f;  // left = right
        EXPECT_TRUE(isIdentity(paintedProjection(view, *context)));
    }
    {
        ViewState view;
        test::openSizedView(view, *context, 64, 48);
        view.meshSize = 0;  // extent 0: left = right in the portrait branch
        setupGridFrame(view);
        EXPECT_TRUE(isIdentity(paintedProjection(view, *context)));
        EXPECT_EQ(view.projExtentW, 0);
        EXPECT_EQ(view.projExtentH, 1);
    }
}

TEST(Projection, ViewportWithoutHeightBuildsNoProjection) {
    auto context = test::makeContext(64, 48);
    ASSERT_TRUE(context);
    ViewState view;
    test::openSizedView(view, *context, 64, 48);
    // Set after opening, so a valid projection from the 64 × 48 size already exists and can be
    // seen to survive.
    view.imageHeight = 0;
    resizeView(view, *context);
    const int extentBefore = view.projExtentW;
    const Projection p = paintedProjection(view, *context);
    EXPECT_EQ(view.viewportH, 0);
    EXPECT_EQ(view.projExtentW, extentBefore);
    EXPECT_NEAR(1 / p.m[0], 2.2, 1e-5);  // the last projection stands
}

TEST(Projection, SizeChangeBeforeTheInitialUpdateOnlyCopiesTheSize) {
    auto context = test::makeContext(64, 48);
    ASSERT_TRUE(context);
    ViewState view;
    view.imageWidth = 64;
    view.imageHeight = 48;
    // Called directly instead of openSizedView, which would also run the initial update.
    createViewGraphics(view, *context);
    resizeView(view, *context);
    EXPECT_EQ(view.viewportW, 64);
    EXPECT_EQ(view.viewportH, 48);
    EXPECT_EQ(view.projExtentW, 0);
    ASSERT_TRUE(context->makeCurrent());
    Projection p{};
    glGetDoublev(GL_PROJECTION_MATRIX, p.m);
    context->release();
    EXPECT_TRUE(isIdentity(p));
}

// Where a single marker point at (1, 0.5, 0) lands: the centre of the lit
// pixels, in pixels from the lower-left corner of a 320 × 240 picture
// (x spans ±2.2, y ±1.66038).
TEST(Projection, RotationAndClippingMoveTheMarker) {
    // The unrotated marker belongs at (1 / 2.2 + 1) × 160 = 232.7 across and (0.5 / 1.66038 + 1) ×
    // 120 = 156.1 up. A quarter turn about z takes (1, 0.5) to (−0.5, 1). A negative clipping
    // swaps left with right and bottom with top, so both coordinates change sign.
    struct Case {
        const char* name;
        float clipping, rotX, rotZ;
        double x, y;  // where the marker's world position lands
    } cases[] = {
        {"plain", 2.2f, 0, 0, 1, 0.5},
        {"half a turn about z", 2.2f, 0, 180, -1, -0.5},
        {"a quarter turn about z", 2.2f, 0, 90, -0.5, 1},
        {"half a turn about x", 2.2f, 180, 0, 1, -0.5},
        {"negative clipping", -2.2f, 0, 0, -1, -0.5},
    };
    auto context = test::makeContext(320, 240);
    ASSERT_TRUE(context);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new view for each case keeps angles and clipping from carrying over; only the context
        // is shared.
        ViewState view;
        test::openSizedView(view, *context, 320, 240);
        test::showPoints(view, {{1.0f, 0.5f, 0.0f}});
        view.clipping = c.clipping;
        view.rotX = c.rotX;
        view.rotZ = c.rotZ;
        const FrameBitmap frame = test::paintAndRead(view, *context);
        double sumX = 0, sumY = 0;
        int lit = 0;
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 320; ++x) {
                const test::Rgb p = test::pixelAt(frame, x, y);
                if (p.r + p.g + p.b == 0) continue;
                // Adding 0.5 measures to the middle of the pixel, so the mean is the centre of the
                // marker.
                sumX += x + 0.5;
                sumY += y + 0.5;
                ++lit;
            }
        // Fatal, because the mean below divides by this count. Size 4 lights 4 × 4 pixels.
        ASSERT_EQ(lit, 16);  // one point of size 4
        // The square is placed on whole pixels, so its centre may be off by a fraction; one pixel
        // is allowed.
        EXPECT_NEAR(sumX / lit, (c.x / 2.2 + 1) * 160, 1.0);
        EXPECT_NEAR(sumY / lit, (c.y / 1.66038 + 1) * 120, 1.0);
    }
}

}  // namespace
}  // namespace velmora
