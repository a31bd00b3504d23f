// Measures of single triangles and of pairs: the closest distance from a
// point, the shape's quality, and whether two triangles keep a margin
// between them. The pair test errs only one way: "apart" is said only when
// some direction shows a gap of at least the margin.
#pragma once

#include <array>

#include "mesh/vector3.h"

namespace velmora {

using Triangle3 = std::array<Vector3, 3>;

// Twice the area, as a vector along the normal (a → b → c counter-clockwise).
inline Vector3 areaNormal(const Triangle3& t) { return cross(t[1] - t[0], t[2] - t[0]); }

// 1 for an equilateral triangle, 0 for a degenerate one: 4√3 × area over the
// sum of the squared edge lengths.
double triangleQuality(const Triangle3& t);

// The squared distance from p to the nearest point of the triangle.
double squaredDistanceToTriangle(const Vector3& p, const Triangle3& t);

// True when a direction separates the two triangles by at least margin; a
// segment is given as a triangle with two equal corners.
bool trianglesApart(const Triangle3& a, const Triangle3& b, double margin);

// The same for a segment and a triangle.
bool segmentApart(const Vector3& p, const Vector3& q, const Triangle3& t, double margin);

}  // namespace velmora
