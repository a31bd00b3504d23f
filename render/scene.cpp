/*
 * Draws frames in immediate mode between beginFrame, which clears and pushes the rotation, and
 * endFrame, which pops it and flushes. Colours travel through view.colorInput: the drawing code
 * fills it, then applyColorRule turns it into the current OpenGL colour. That is why drawing needs
 * a mutable view. The sampling window is recomputed before any surface is generated, and
 * updateSceneGeometry keeps that order without drawing.
 */
#include "render/scene.h"

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cstddef>

#include "fractal/sampling.h"
#include "fractal/surface.h"
#include "mesh/mesh_strips.h"
#include "render/projection.h"
#include "shading/color_inputs.h"
#include "shading/color_rule.h"

namespace velmora {

namespace {

// Drawing runs on the thread of the context, as does the setter (tests).
long long meshVerticesPerBatch = kMeshVerticesPerBatch;

// glVertex3f takes the normal and colour current at that moment, so both must be set before it.
void emitNode(const ViewState& view, std::size_t idx) {
    const GLfloat normal[3] = {view.nx[idx], view.ny[idx], view.nz[idx]};
    glNormal3fv(normal);
    glVertex3f(view.vx[idx], view.vy[idx], view.vz[idx]);
}

void drawMeshRow(ViewState& view, int i) {
    glBegin(GL_TRIANGLE_STRIP);
    // The colour set by the first callback holds for the nodes the second one emits until the next
    // shade is set.
    walkMeshStrip(
        i, view.gridN2,
        [&view, i](int j) {
            const double s = meshNodeShade(view, meshArrayIndex(view, MeshNode{i, j}));
            view.colorInput[0] = s;
            view.colorInput[1] = s;
            view.colorInput[2] = s;
            applyColorRule(view);
        },
        [&view](MeshNode node) { emitNode(view, meshArrayIndex(view, node)); });
    glEnd();
}

void drawPoint(ViewState& view, const Point3f& p) {
    glBegin(GL_POINTS);
    const std::array<double, 3> input = pointColorInput(p);
    view.colorInput[0] = input[0];
    view.colorInput[1] = input[1];
    view.colorInput[2] = input[2];
    applyColorRule(view);
    const GLfloat normal[3] = {p.x, p.y, p.z};
    glNormal3fv(normal);
    glVertex3f(p.x, p.y, p.z);
    glEnd();
}

void beginFrame(const ViewState& view) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    applyRotation(view);
}

void endFrame() {
    glPopMatrix();
    glFlush();
}

}  // namespace

void applyColorRule(const ViewState& view) {
    const auto rgb = colorRuleBytes(view.colorInput, colorRuleSettingsOf(view));
    glColor3ub(rgb[0], rgb[1], rgb[2]);
}

void drawPointCloud(ViewState& view) {
    glPointSize(static_cast<GLfloat>(view.pointSize));
    // Ruling out negative counts here also keeps the cast below from turning one into a huge size.
    if (!view.vertices || view.totalVertices <= 0) return;
    const std::size_t count =
        std::min(static_cast<std::size_t>(view.totalVertices), view.vertices->size());
    for (std::size_t idx = 0; idx < count; ++idx) drawPoint(view, (*view.vertices)[idx]);
}

void setMeshVerticesPerBatch(long long vertices) { meshVerticesPerBatch = vertices; }

void drawSurfaceMesh(ViewState& view) {
    // The loops take their bounds from gridN and gridN2, not from the arrays, so a mesh that does
    // not cover the grid must not be walked.
    if (!meshCoversGrid(view)) return;
    // The long long factor keeps the product from overflowing int. With gridN2 = 100 a row has 201
    // vertices, so the default batch of 32768 is first reached after row 164 (32964 vertices).
    const long long rowVertices = 2LL * view.gridN2 + 1;
    long long unflushed = 0;
    for (int i = 1; i <= view.gridN; ++i) {
        drawMeshRow(view, i);
        unflushed += rowVertices;
        // The last row is left out because endFrame flushes anyway.
        if (meshVerticesPerBatch > 0 && unflushed >= meshVerticesPerBatch && i < view.gridN) {
            glFlush();
            unflushed = 0;
        }
    }
}

namespace {

bool framesSurface(const ViewState& view, FrameSurface surface) {
    return view.surfaceWithQuaternion && surface == FrameSurface::generate;
}

}  // namespace

GeometryStatus drawQuaternionScene(ViewState& view, FrameSurface surface) {
    beginFrame(view);
    computeSamplingWindow(view);
    glShadeModel(GL_SMOOTH);
    drawPointCloud(view);
    GeometryStatus status = GeometryStatus::ok;
    if (framesSurface(view, surface)) {
        status = generateSurface(view);
        if (status == GeometryStatus::ok) drawSurfaceMesh(view);
    }
    // Reached whatever the surface's status, since the matrix pushed by beginFrame has to be
    // popped; skipping it would pile up matrices frame by frame. The points already drawn stay in
    // the picture.
    endFrame();
    return status;
}

void drawSurfaceScene(ViewState& view) {
    beginFrame(view);
    computeSamplingWindow(view);
    glShadeModel(GL_SMOOTH);
    drawSurfaceMesh(view);
    endFrame();
}

GeometryStatus updateSceneGeometry(ViewState& view, FrameSurface surface) {
    computeSamplingWindow(view);
    // Outside point-cloud mode the existing mesh is kept and only the window changes, as in
    // drawSurfaceScene.
    if (view.quaternionMode && framesSurface(view, surface)) return generateSurface(view);
    return GeometryStatus::ok;
}

}  // namespace velmora
