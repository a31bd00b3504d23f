// Interval arithmetic that follows the iteration's own floating-point
// operations: for every operation of the scalar code, in the scalar order,
// an interval that holds every result the operation can give for operands
// anywhere in the operands' intervals. So an iterate's intervals hold the
// floating-point iterate of every point of a box, rounding included.
//
// The endpoints are computed with the same round-to-nearest operations: a
// correctly rounded operation is monotone in each operand (x ≤ y gives
// round(x) ≤ round(y)), so the rounded sum of the lower ends is the least
// rounded sum any two operands can give, and the rounded products of the
// ends bound every rounded product. This is the outward enclosure of the
// rounded operation itself, tighter than one of the exact operation with
// directed rounding, and no rounding mode is changed.
//
// An endpoint that is not a number (∞ − ∞, 0 × ∞) encloses nothing: such an
// interval is marked with NaN ends and proves nothing (see hasNaN).
#pragma once

#include <cmath>
#include <limits>

namespace velmora {

struct Interval {
    double lo = 0.0;
    double hi = 0.0;
};

inline Interval pointInterval(double v) { return {v, v}; }

// The interval from the smaller to the larger of two values.
inline Interval hullOf(double a, double b) { return a <= b ? Interval{a, b} : Interval{b, a}; }

inline Interval noInterval() {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    return {nan, nan};
}

inline bool hasNaN(Interval a) { return std::isnan(a.lo) || std::isnan(a.hi); }

inline bool contains(Interval outer, Interval inner) {
    return inner.lo >= outer.lo && inner.hi <= outer.hi;
}

inline Interval operator+(Interval a, Interval b) { return {a.lo + b.lo, a.hi + b.hi}; }

inline Interval operator-(Interval a, Interval b) { return {a.lo - b.hi, a.hi - b.lo}; }

inline Interval operator*(Interval a, Interval b) {
    const double p[4] = {a.lo * b.lo, a.lo * b.hi, a.hi * b.lo, a.hi * b.hi};
    Interval r{p[0], p[0]};
    for (double v : p) {
        if (std::isnan(v)) return noInterval();
        if (v < r.lo) r.lo = v;
        if (v > r.hi) r.hi = v;
    }
    return r;
}

// a × a: the square of one operand, never negative.
inline Interval squared(Interval a) {
    if (hasNaN(a)) return noInterval();
    if (a.lo >= 0) return {a.lo * a.lo, a.hi * a.hi};
    if (a.hi <= 0) return {a.hi * a.hi, a.lo * a.lo};
    const double low = a.lo * a.lo, high = a.hi * a.hi;
    return {0.0, low > high ? low : high};
}

// 2 × a: doubling is exact and keeps the order of the ends (a NaN end
// stays NaN).
inline Interval doubled(Interval a) { return {2.0 * a.lo, 2.0 * a.hi}; }

inline Interval absolute(Interval a) {
    if (hasNaN(a)) return noInterval();
    if (a.lo >= 0) return a;
    if (a.hi <= 0) return {-a.hi, -a.lo};
    return {0.0, -a.lo > a.hi ? -a.lo : a.hi};
}

struct IntervalQuat {
    Interval r, i, j, k;
};

inline bool hasNaN(const IntervalQuat& q) {
    return hasNaN(q.r) || hasNaN(q.i) || hasNaN(q.j) || hasNaN(q.k);
}

inline bool contains(const IntervalQuat& outer, const IntervalQuat& inner) {
    return contains(outer.r, inner.r) && contains(outer.i, inner.i) && contains(outer.j, inner.j) &&
           contains(outer.k, inner.k);
}

// The three operations as the formulas' step takes them
// (fractal/formula_step_body.h), on any quaternion of intervals whose parts
// have squared, doubled, +, − and × as Interval has (the box decision's
// vector lanes too):
// - square is quatSquare: (r² − i² − j² − k², 2·r·i, 2·r·j, 2·r·k), the
//   products formed as (2·r)·i;
// - multiply is quatMultiply: the Hamilton product a·b, term by term in its
//   order. The products of two different operands are not squares even
//   where a and b are the same interval: their points differ;
// - add adds part by part.
// With kWithoutK, for a step whose fourth component stays ±0 (a formula row
// that drops it, with ck = ±0), the fourth component is left as it is and
// its square and products, all ±0, left out: every end comes out as with
// it but for the sign of a zero. No row that drops the component multiplies
// two quaternions; the product is the whole one all the same.
template <typename Quat, bool kWithoutK = false>
struct IntervalArithmeticOf {
    static Quat square(const Quat& q) {
        const auto twiceR = doubled(q.r);
        auto r = squared(q.r) - squared(q.i) - squared(q.j);
        if constexpr (!kWithoutK) r = r - squared(q.k);
        return {r, twiceR * q.i, twiceR * q.j, kWithoutK ? q.k : twiceR * q.k};
    }
    static Quat multiply(const Quat& a, const Quat& b) {
        return {a.r * b.r - a.i * b.i - a.j * b.j - a.k * b.k,
                a.r * b.i + a.i * b.r + a.j * b.k - a.k * b.j,
                a.r * b.j + a.j * b.r + a.k * b.i - a.i * b.k,
                a.r * b.k + a.k * b.r + a.i * b.j - a.j * b.i};
    }
    static Quat add(const Quat& a, const Quat& b) {
        return {a.r + b.r, a.i + b.i, a.j + b.j, kWithoutK ? a.k : a.k + b.k};
    }
};

using IntervalArithmetic = IntervalArithmeticOf<IntervalQuat>;
using IntervalArithmeticWithoutK = IntervalArithmeticOf<IntervalQuat, true>;

// r² + i² + j² + k², summed in that order (without k² for kWithoutK).
template <bool kWithoutK = false, typename Quat>
auto intervalNormSquared(const Quat& q) {
    auto n = squared(q.r) + squared(q.i) + squared(q.j);
    if constexpr (!kWithoutK) n = n + squared(q.k);
    return n;
}

}  // namespace velmora
