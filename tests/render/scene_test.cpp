#include "render/scene.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "fractal/calculation.h"
#include "headless/picture_renderer.h"
#include "render/view_graphics.h"
#include "tests/render/gl_test_support.h"

namespace velmora {
namespace {

// One channel of OpenGL's lighting equation for the default light and
// material, with the vertex colour as ambient and diffuse reflectance:
// global ambient 0.2, a directional light, a non-local viewer, shininess 128.
double litChannel(int vertexColour, float lightAmbient, float lightDiffuse, float lightSpecular,
                  double nDotL, double nDotH) {
    const double colour = vertexColour / 255.0;
    double lit = colour * 0.2 + colour * lightAmbient;
    if (nDotL > 0)
        lit += nDotL * colour * lightDiffuse + std::pow(nDotH, 128) * 1.0 * lightSpecular;
    return std::clamp(lit, 0.0, 1.0) * 255;
}

// n·L and n·H for a unit normal (0, ny, nz) with the default light
// direction (0, 1, 1) and the viewer on +z.
struct Angles {
    double nDotL, nDotH;
};

Angles anglesFor(double ny, double nz) {
    const double l = 1 / std::sqrt(2.0);
    const double hy = l, hz = l + 1, h = std::sqrt(hy * hy + hz * hz);
    return {std::max(0.0, ny * l + nz * l), std::max(0.0, (ny * hy + nz * hz) / h)};
}

void expectLit(const test::Rgb& pixel, const int colour[3], Angles a) {
    const ViewState defaults;
    const double expected[3] = {
        litChannel(colour[0], defaults.lightAmbient[0], defaults.lightDiffuse[0],
                   defaults.lightSpecular[0], a.nDotL, a.nDotH),
        litChannel(colour[1], defaults.lightAmbient[1], defaults.lightDiffuse[1],
                   defaults.lightSpecular[1], a.nDotL, a.nDotH),
        litChannel(colour[2], defaults.lightAmbient[2], defaults.lightDiffuse[2],
                   defaults.lightSpecular[2], a.nDotL, a.nDotH)};
    EXPECT_NEAR(pixel.r, expected[0], 1.0);
    EXPECT_NEAR(pixel.g, expected[1], 1.0);
    EXPECT_NEAR(pixel.b, expected[2], 1.0);
}

// Window position of a model point in the default 320 × 240 projection.
int windowX(double x) { return static_cast<int>(std::floor((x / 2.2 + 1) * 160)); }
int windowY(double y) { return static_cast<int>(std::floor((y / 1.66038 + 1) * 120)); }

TEST(PointCloud, PointsTakeTheColourRuleAndAreLitByTheirPosition) {
    auto context = test::makeContext(320, 240);
    ASSERT_TRUE(context);
    ViewState view;
    test::openSizedView(view, *context, 320, 240);
    // The origin has no normal: ambient light only. (0, 1, 0) faces the
    // light at 45 degrees.
    test::showPoints(view, {{0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}});
    const FrameBitmap frame = test::paintAndRead(view, *context);

    EXPECT_EQ(test::countNonBlack(frame), 32);  // two points of size 4 on black
    const int origin[3] = {222, 222, 222};
    expectLit(test::pixelAt(frame, windowX(0), windowY(0)), origin, {0, 0});
    const int upColour[3] = {222, 178, 222};  // y² = 1
    expectLit(test::pixelAt(frame, windowX(0), windowY(1)), upColour, anglesFor(1, 0));

    // The colour before lighting is the last one the rule issued.
    ASSERT_TRUE(context->makeCurrent());
    GLfloat current[4];
    glGetFloatv(GL_CURRENT_COLOR, current);
    context->release();
    EXPECT_NEAR(current[0] * 255, 222, 1e-3);
    EXPECT_NEAR(current[1] * 255, 178, 1e-3);
    EXPECT_NEAR(current[2] * 255, 222, 1e-3);
}

TEST(PointCloud, NoPointsLeaveTheFrameBlack) {
    auto context = test::makeContext(64, 48);
    ASSERT_TRUE(context);
    ViewState view;
    test::openSizedView(view, *context, 64, 48);
    test::showPoints(view, {{0.0f, 0.0f, 0.0f}});
    view.totalVertices = 0;
    EXPECT_EQ(test::countNonBlack(test::paintAndRead(view, *context)), 0);
    view.vertices.reset();
    view.totalVertices = 5;  // a count without a list draws nothing
    EXPECT_EQ(test::countNonBlack(test::paintAndRead(view, *context)), 0);
}

TEST(PointCloud, PointSizeSetsTheSquareDrawn) {
    auto context = test::makeContext(64, 48);
    ASSERT_TRUE(context);
    for (int size = 1; size <= 4; ++size) {
        ViewState view;
        test::openSizedView(view, *context, 64, 48);
        test::showPoints(view, {{0.0f, 0.0f, 0.0f}});
        view.pointSize = size;
        EXPECT_EQ(test::countNonBlack(test::paintAndRead(view, *context)), size * size) << size;
    }
}

TEST(Surface, FlatSurfaceIsLitEvenlyUpToItsEdges) {
    // One colour for every node and one normal (0, 0, 1) everywhere: every
    // drawn pixel, those of row 0 and column 0 included, has the same lit
    // colour.
    auto context = test::makeContext(320, 240);
    ASSERT_TRUE(context);
    ViewState view;
    view.surfaceType = 0;
    view.colorScale[0] = view.colorScale[1] = view.colorScale[2] = 0;
    test::openSizedView(view, *context, 320, 240);
    const FrameBitmap frame = test::paintAndRead(view, *context);

    const int colour[3] = {222, 222, 222};
    const Angles up = anglesFor(0, 1);
    int drawn = 0;
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) {
            const test::Rgb p = test::pixelAt(frame, x, y);
            if (p.r + p.g + p.b == 0) continue;
            ++drawn;
            if (drawn % 97 == 1) expectLit(p, colour, up);
        }
    // The mesh spans ±1.9444 by ±1.4583 of ±2.2 by ±1.66038.
    EXPECT_NEAR(drawn, 320 * 240 * (1.9444 / 2.2) * (1.4583 / 1.66038), 320 * 240 * 0.02);
    // The corner nodes of row 0 and column 0 are drawn and lit alike.
    expectLit(test::pixelAt(frame, windowX(-1.9), windowY(-1.40)), colour, up);
    expectLit(test::pixelAt(frame, windowX(1.9), windowY(-1.44)), colour, up);
}

TEST(Surface, DefaultSurfaceFillsMostOfThePicture) {
    auto context = test::makeContext(320, 240);
    ASSERT_TRUE(context);
    ViewState view;
    test::openSizedView(view, *context, 320, 240);
    const int drawn = test::countNonBlack(test::paintAndRead(view, *context));
    EXPECT_GT(drawn, 320 * 240 * 6 / 10);
}

TEST(Surface, NormalsDecideWhichSideIsLit) {
    // With highlights on top the flat surface faces the light; without, its
    // normals point away and it gets ambient light only.
    auto context = test::makeContext(64, 48);
    ASSERT_TRUE(context);
    ViewState view;
    view.surfaceType = 0;
    view.colorScale[0] = view.colorScale[1] = view.colorScale[2] = 0;
    view.highlightsOnTop = 0;
    test::openSizedView(view, *context, 64, 48);
    const FrameBitmap frame = test::paintAndRead(view, *context);
    const int colour[3] = {222, 222, 222};
    expectLit(test::pixelAt(frame, 32, 24), colour, anglesFor(0, -1));
}

TEST(Surface, OnlyTheDirectionOfTheLightCounts) {
    auto context = test::makeContext(64, 48);
    ASSERT_TRUE(context);
    ViewState view;
    test::openSizedView(view, *context, 64, 48);
    const FrameBitmap far = test::paintAndRead(view, *context);
    view.lightPosition[1] = view.lightPosition[2] = 1.0f;
    const FrameBitmap near = test::paintAndRead(view, *context);
    EXPECT_EQ(bitmapFileBytes(far.header, far.pixelBlock()),
              bitmapFileBytes(near.header, near.pixelBlock()));
}

TEST(Surface, MeshThatWasNeverGeneratedIsNotDrawn) {
    auto context = test::makeContext(64, 48);
    ASSERT_TRUE(context);
    ViewState view;
    test::openSizedView(view, *context, 64, 48);
    releaseGeometry(view);
    EXPECT_EQ(test::countNonBlack(test::paintAndRead(view, *context)), 0);
}

// The frame with the mesh handed over in one piece, row by row and in the
// usual batches, for a turned surface and a turned cloud with its surface.
TEST(Surface, MeshFlushedInBatchesGivesTheSamePixels) {
    auto context = test::makeContext(320, 240);
    ASSERT_TRUE(context);
    for (const bool cloud : {false, true}) {
        ViewState view;
        view.meshSize = 256;  // rows of 513 vertices: four batches
        view.rotX = 35.0f;
        view.rotZ = -50.0f;
        test::openSizedView(view, *context, 320, 240);
        if (cloud) {
            startQuaternionCalculation(view);
            ASSERT_EQ(finishCalculation(view, *context), ScanOutcome::finished);
        }
        std::vector<std::optional<std::string>> files;
        for (const long long batch : {0LL, 1LL, kMeshVerticesPerBatch}) {
            setMeshVerticesPerBatch(batch);
            const FrameBitmap frame = test::paintAndRead(view, *context);
            files.push_back(bitmapFileBytes(frame.header, frame.pixelBlock()));
        }
        setMeshVerticesPerBatch(kMeshVerticesPerBatch);
        EXPECT_GT(test::countNonBlack(test::paintAndRead(view, *context)), 320 * 240 / 3);
        ASSERT_TRUE(files[0]);
        EXPECT_TRUE(files[1] == files[0]) << "row by row, cloud " << cloud;
        EXPECT_TRUE(files[2] == files[0]) << "usual batches, cloud " << cloud;
    }
}

TEST(Cloud, DefaultCalculationShowsItsPoints) {
    auto context = test::makeContext(320, 240);
    ASSERT_TRUE(context);
    ViewState view;
    test::openSizedView(view, *context, 320, 240);
    startQuaternionCalculation(view);
    EXPECT_EQ(finishCalculation(view, *context), ScanOutcome::finished);
    ASSERT_GT(view.totalVertices, 1000);

    view.surfaceWithQuaternion = 0;
    const int points = test::countNonBlack(test::paintAndRead(view, *context));
    EXPECT_GT(points, 320 * 240 / 20);
    EXPECT_LT(points, 320 * 240 / 2);

    view.surfaceWithQuaternion = 1;  // the surface joins the points
    EXPECT_GT(test::countNonBlack(test::paintAndRead(view, *context)), 320 * 240 * 6 / 10);
}

}  // namespace
}  // namespace velmora
