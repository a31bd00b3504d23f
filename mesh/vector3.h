// Points and directions in double precision for the mesh's geometry tests;
// the mesh itself keeps float positions, so every test sees the coordinates
// a file will hold.
#pragma once

#include <cmath>

#include "fractal/view_state.h"

namespace velmora {

struct Vector3 {
    double x = 0.0, y = 0.0, z = 0.0;
};

inline Vector3 toVector3(const Point3f& p) { return {p.x, p.y, p.z}; }

inline Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vector3 operator*(double s, Vector3 a) { return {s * a.x, s * a.y, s * a.z}; }
inline double dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vector3 cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double squaredLength(Vector3 a) { return dot(a, a); }
inline double length(Vector3 a) { return std::sqrt(dot(a, a)); }

}  // namespace velmora
