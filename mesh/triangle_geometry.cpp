#include "mesh/triangle_geometry.h"

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

// The span of the points' projections on an axis.
template <std::size_t N>
void project(const std::array<Vector3, N>& points, const Vector3& axis, double& low, double& high) {
    low = high = dot(points[0], axis);
    for (std::size_t n = 1; n < N; ++n) {
        const double d = dot(points[n], axis);
        low = std::min(low, d);
        high = std::max(high, d);
    }
}

// A gap of at least margin between the two sets along the axis (a zero axis
// shows none).
template <std::size_t N, std::size_t M>
bool separatedAlong(const std::array<Vector3, N>& a, const std::array<Vector3, M>& b,
                    const Vector3& axis, double margin) {
    const double length2 = squaredLength(axis);
    if (!(length2 > 0.0)) return false;
    double lowA, highA, lowB, highB;
    project(a, axis, lowA, highA);
    project(b, axis, lowB, highB);
    const double gap = std::max(lowB - highA, lowA - highB);
    return gap > 0.0 && gap * gap >= margin * margin * length2;
}

// The candidate directions for two convex point sets given by their edges
// and normals: each normal, the cross products of edges, and each normal
// crossed with every edge (which separates sets lying in one plane).
template <std::size_t N, std::size_t M>
bool separated(const std::array<Vector3, N>& a, const std::array<Vector3, N>& edgesA,
               const Vector3& normalA, const std::array<Vector3, M>& b,
               const std::array<Vector3, M>& edgesB, const Vector3& normalB, double margin) {
    if (separatedAlong(a, b, normalA, margin) || separatedAlong(a, b, normalB, margin)) return true;
    for (const Vector3& ea : edgesA)
        for (const Vector3& eb : edgesB)
            if (separatedAlong(a, b, cross(ea, eb), margin)) return true;
    for (const Vector3& normal : {normalA, normalB}) {
        for (const Vector3& ea : edgesA)
            if (separatedAlong(a, b, cross(normal, ea), margin)) return true;
        for (const Vector3& eb : edgesB)
            if (separatedAlong(a, b, cross(normal, eb), margin)) return true;
    }
    return false;
}

std::array<Vector3, 3> edgesOf(const Triangle3& t) {
    return {t[1] - t[0], t[2] - t[1], t[0] - t[2]};
}

}  // namespace

double triangleQuality(const Triangle3& t) {
    const double doubleArea = length(areaNormal(t));
    const double sum =
        squaredLength(t[1] - t[0]) + squaredLength(t[2] - t[1]) + squaredLength(t[0] - t[2]);
    if (!(sum > 0.0)) return 0.0;
    return 2.0 * std::sqrt(3.0) * doubleArea / sum;
}

double squaredDistanceToTriangle(const Vector3& p, const Triangle3& t) {
    // The closest point by the region of the triangle's plane p falls in
    // (after Ericson, Real-Time Collision Detection, 5.1.5).
    const Vector3 &a = t[0], &b = t[1], &c = t[2];
    const Vector3 ab = b - a, ac = c - a, ap = p - a;
    const double d1 = dot(ab, ap), d2 = dot(ac, ap);
    if (d1 <= 0.0 && d2 <= 0.0) return squaredLength(ap);
    const Vector3 bp = p - b;
    const double d3 = dot(ab, bp), d4 = dot(ac, bp);
    if (d3 >= 0.0 && d4 <= d3) return squaredLength(bp);
    const double vc = d1 * d4 - d3 * d2;
    if (vc <= 0.0 && d1 >= 0.0 && d3 <= 0.0) {
        const double v = d1 / (d1 - d3);
        return squaredLength(p - (a + v * ab));
    }
    const Vector3 cp = p - c;
    const double d5 = dot(ab, cp), d6 = dot(ac, cp);
    if (d6 >= 0.0 && d5 <= d6) return squaredLength(cp);
    const double vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0 && d2 >= 0.0 && d6 <= 0.0) {
        const double w = d2 / (d2 - d6);
        return squaredLength(p - (a + w * ac));
    }
    const double va = d3 * d6 - d5 * d4;
    if (va <= 0.0 && (d4 - d3) >= 0.0 && (d5 - d6) >= 0.0) {
        const double w = (d4 - d3) / ((d4 - d3) + (d5 - d6));
        return squaredLength(p - (b + w * (c - b)));
    }
    const double sum = va + vb + vc;
    if (!(sum > 0.0)) {
        // A degenerate triangle: the nearest of its edges.
        const auto segment = [&p](const Vector3& s, const Vector3& e) {
            const Vector3 d = e - s;
            const double l2 = squaredLength(d);
            const double u = l2 > 0.0 ? std::clamp(dot(p - s, d) / l2, 0.0, 1.0) : 0.0;
            return squaredLength(p - (s + u * d));
        };
        return std::min({segment(a, b), segment(b, c), segment(c, a)});
    }
    const double v = vb / sum, w = vc / sum;
    return squaredLength(p - (a + v * ab + w * ac));
}

bool trianglesApart(const Triangle3& a, const Triangle3& b, double margin) {
    return separated(a, edgesOf(a), areaNormal(a), b, edgesOf(b), areaNormal(b), margin);
}

bool segmentApart(const Vector3& p, const Vector3& q, const Triangle3& t, double margin) {
    const std::array<Vector3, 2> segment{p, q};
    const std::array<Vector3, 2> edges{q - p, q - p};
    return separated(segment, edges, Vector3{}, t, edgesOf(t), areaNormal(t), margin);
}

}  // namespace velmora
