// The height-map surface: a (gridN + 1) × (gridN2 + 1) mesh over the x–y
// plane, heights from one of five reliefs plus a smoothed escape count, a
// shade term and one normal per node.
#pragma once

#include "fractal/geometry_memory.h"
#include "fractal/view_state.h"

namespace velmora {

struct Vec3f {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

// Rebuilds the seven arrays and sets gridN, gridN2, nsq, the sampling frame
// and power; leaves sliceIndex past the last mesh row (gridN + 1, at least
// 1). When the arrays of meshSize do not fit in memory nothing changes and
// outOfMemory is returned.
//
// Row 0 and column 0 get no triangle of their own; their nodes take the
// normal of the nearest computed node ((i, 0) that of (i, 1), (0, j) that of
// (1, j)), so the edges are lit like their neighbours. A mesh without any
// computed normal (mesh size 0) gets the normal of a flat mesh.
GeometryStatus generateSurface(ViewState& view);

// The unit normal of (p1 − p2) × (p2 − p3), in single precision.
Vec3f triangleNormal(Vec3f p1, Vec3f p2, Vec3f p3);

// Divides v by its length; a length of 0 or NaN counts as 1.
void normalizeVector(Vec3f& v);

// The relief h of surface types 1 to 4 at node (x, y) with f1 = sFactor01
// and f3 = sFactor03; 0 for other types.
double surfaceRelief(int surfaceType, double f1, double f3, float x, float y);

// (it − 1) − ln(|ln F|) / ln P with F = sqrt(zr² + 2·zi² + 2).
double smoothedEscape(int it, double zr, double zi, double power);

}  // namespace velmora
