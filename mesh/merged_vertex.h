// Where a collapse puts the vertex it keeps. Two vertices merged into one
// stand for the planes of both; the point with the least sum of squared
// distances to those planes moves the surface least. The mesh keeps float
// positions, so each choice is weighed as the float it becomes.
#pragma once

#include "fractal/vertex_list.h"
#include "mesh/quadric.h"
#include "mesh/vector3.h"

namespace velmora {

// The y a merged vertex may take: the part of its strip that no other
// strip's collapses come near.
struct YBand {
    double low = -INFINITY, high = INFINITY;
    bool holds(double y) const { return y >= low && y <= high; }
};

struct MergedVertex {
    Point3f position;
    double error;  // the quadric's error there
};

// The best position for the vertex that a and b merge into, under their
// summed quadric q: the quadric's own least point where the planes fix one
// near the edge, else the least point along the edge, or either end,
// whichever has the least error. a and b lie within the band, and so does
// the choice.
MergedVertex mergedVertex(const Quadric& q, const Point3f& a, const Point3f& b, const YBand& band);

}  // namespace velmora
