#include "render/view_graphics.h"

#include <gtest/gtest.h>

#include "fractal/calculation.h"
#include "headless/picture_renderer.h"
#include "render/bitmap_export.h"
#include "tests/render/gl_test_support.h"

namespace velmora {
namespace {

TEST(CalculationStep, RunsTheSameWithoutAContext) {
    // The first step sets the grid up from meshSize and raises the
    // process-wide flag whether or not there is a context to draw with.
    auto headless = test::makeContext(64, 48);
    ASSERT_TRUE(headless);
    NoGlContext none;
    int points[2] = {0, 0};
    GlContext* contexts[2] = {headless.get(), &none};
    for (int k = 0; k < 2; ++k) {
        ViewState view;
        test::openSizedView(view, *contexts[k], 64, 48);
        view.meshSize = 40;
        startQuaternionCalculation(view);
        anyViewCalculating = 0;  // as when another window opens meanwhile
        EXPECT_EQ(calculationStep(view, *contexts[k]), ScanOutcome::running);
        EXPECT_EQ(anyViewCalculating, 1);
        EXPECT_EQ(view.gridN, 40);
        EXPECT_EQ(view.nsq, 41);
        finishCalculation(view, *contexts[k]);
        EXPECT_EQ(view.sliceIndex, 42);  // 21 steps of two slices
        EXPECT_EQ(anyViewCalculating, 0);
        points[k] = view.totalVertices;
    }
    EXPECT_GT(points[0], 0);
    EXPECT_EQ(points[0], points[1]);
}

TEST(CalculationStep, NothingIsPaintedWhileCalculating) {
    auto context = test::makeContext(64, 48);
    ASSERT_TRUE(context);
    ViewState view;
    test::openSizedView(view, *context, 64, 48);
    ASSERT_GT(test::countNonBlack(test::paintAndRead(view, *context)), 0);

    // The first step clears the frame; paints draw nothing until the end,
    // and a bitmap saved meanwhile is black.
    startQuaternionCalculation(view);
    calculationStep(view, *context);
    paintView(view, *context);
    EXPECT_EQ(test::countNonBlack(test::readBack(*context)), 0);

    finishCalculation(view, *context);
    EXPECT_GT(test::countNonBlack(test::paintAndRead(view, *context)), 0);
}

TEST(PaintView, WithoutAContextThePointCloudFrameStillRebuildsTheMesh) {
    NoGlContext none;
    ViewState view;
    test::openSizedView(view, none, 64, 48);
    EXPECT_EQ(view.viewportW, 64);
    EXPECT_EQ(view.projExtentW, 106);
    view.quaternionMode = 1;
    view.meshSize = 12;
    paintView(view, none);
    EXPECT_EQ(view.gridN, 12);
    EXPECT_EQ(view.nsq, 13);
    EXPECT_EQ(saveFrameBitmap(none, "/nonexistent/never-written.bmp"),
              BitmapSaveResult::readFailed);
}

TEST(HeadlessContext, TwoViewsKeepTheirOwnPictures) {
    auto surfaceContext = test::makeContext(32, 24);
    auto cloudContext = test::makeContext(32, 24);
    ASSERT_TRUE(surfaceContext && cloudContext);
    ViewState surface, cloud;
    test::openSizedView(surface, *surfaceContext, 32, 24);
    test::openSizedView(cloud, *cloudContext, 32, 24);
    test::showPoints(cloud, {});
    paintView(surface, *surfaceContext);
    paintView(cloud, *cloudContext);
    EXPECT_GT(test::countNonBlack(test::readBack(*surfaceContext)), 0);
    EXPECT_EQ(test::countNonBlack(test::readBack(*cloudContext)), 0);
    surfaceContext->release();  // nothing bound: harmless
}

}  // namespace
}  // namespace velmora
