// The error quadric of a vertex: the sum of the squared distances to the
// planes of the triangles it stands for, so that a position's error bounds
// its distance to every one of those planes.
#pragma once

#include "mesh/vector3.h"

namespace velmora {

struct Quadric {
    double xx = 0, xy = 0, xz = 0, xw = 0, yy = 0, yz = 0, yw = 0, zz = 0, zw = 0, ww = 0;

    // The plane through point with the unit normal n.
    static Quadric ofPlane(const Vector3& n, const Vector3& point) {
        const double w = -dot(n, point);
        return {n.x * n.x, n.x * n.y, n.x * n.z, n.x * w, n.y * n.y,
                n.y * n.z, n.y * w,   n.z * n.z, n.z * w, w * w};
    }

    Quadric& operator+=(const Quadric& q) {
        xx += q.xx, xy += q.xy, xz += q.xz, xw += q.xw, yy += q.yy;
        yz += q.yz, yw += q.yw, zz += q.zz, zw += q.zw, ww += q.ww;
        return *this;
    }

    // The sum of squared plane distances at p.
    double error(const Vector3& p) const {
        const double e = p.x * (xx * p.x + 2.0 * (xy * p.y + xz * p.z + xw)) +
                         p.y * (yy * p.y + 2.0 * (yz * p.z + yw)) + p.z * (zz * p.z + 2.0 * zw) +
                         ww;
        return e > 0.0 ? e : 0.0;
    }
};

inline Quadric operator+(Quadric a, const Quadric& b) { return a += b; }

}  // namespace velmora
