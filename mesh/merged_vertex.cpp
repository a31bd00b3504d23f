#include "mesh/merged_vertex.h"

#include <cmath>

namespace velmora {

namespace {

// The quadric's least point counts when its matrix is this far from
// singular (against the cube of its trace) and the point lies within an
// edge's length of the edge's middle.
constexpr double kLeastDeterminantShare = 1e-9;

Point3f toPoint3f(const Vector3& p) {
    return {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)};
}

// The point where the quadric's gradient vanishes, when the planes fix one.
bool leastPoint(const Quadric& q, Vector3& point) {
    const double c00 = q.yy * q.zz - q.yz * q.yz;
    const double c01 = q.xz * q.yz - q.xy * q.zz;
    const double c02 = q.xy * q.yz - q.yy * q.xz;
    const double c11 = q.xx * q.zz - q.xz * q.xz;
    const double c12 = q.xy * q.xz - q.xx * q.yz;
    const double c22 = q.xx * q.yy - q.xy * q.xy;
    const double det = q.xx * c00 + q.xy * c01 + q.xz * c02;
    const double trace = q.xx + q.yy + q.zz;
    if (!(std::fabs(det) > kLeastDeterminantShare * trace * trace * trace)) return false;
    const double s = -1.0 / det;
    point = {s * (c00 * q.xw + c01 * q.yw + c02 * q.zw), s * (c01 * q.xw + c11 * q.yw + c12 * q.zw),
             s * (c02 * q.xw + c12 * q.yw + c22 * q.zw)};
    return std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.z);
}

// The point of least error on the edge from a to b.
Vector3 leastOnEdge(const Quadric& q, const Vector3& a, const Vector3& b) {
    const Vector3 d = b - a;
    const Vector3 ad{q.xx * d.x + q.xy * d.y + q.xz * d.z, q.xy * d.x + q.yy * d.y + q.yz * d.z,
                     q.xz * d.x + q.yz * d.y + q.zz * d.z};
    const double curve = dot(d, ad);
    if (!(curve > 0.0)) return 0.5 * (a + b);
    const double slope = dot(ad, a) + (q.xw * d.x + q.yw * d.y + q.zw * d.z);
    const double t = std::fmin(1.0, std::fmax(0.0, -slope / curve));
    return a + t * d;
}

}  // namespace

MergedVertex mergedVertex(const Quadric& q, const Point3f& a, const Point3f& b, const YBand& band) {
    const Vector3 pa = toVector3(a), pb = toVector3(b);
    MergedVertex best{b, q.error(pb)};
    const auto weigh = [&](const Vector3& p) {
        const Point3f f = toPoint3f(p);
        if (!band.holds(f.y)) return;
        const double error = q.error(toVector3(f));
        if (error < best.error) best = {f, error};
    };
    weigh(pa);
    weigh(leastOnEdge(q, pa, pb));
    Vector3 least;
    if (leastPoint(q, least) && squaredLength(least - 0.5 * (pa + pb)) <= squaredLength(pb - pa))
        weigh(least);
    return best;
}

}  // namespace velmora
