#include "mesh/box_decision.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "fractal/formula_step.h"
#include "kernels/classify_kernel.h"

namespace velmora {

namespace {

bool finite(Interval a) { return std::isfinite(a.lo) && std::isfinite(a.hi); }

// Whether the intervals may leave the fourth component out: the formula's
// row drops it and ck is ±0, so it stays ±0 (IntervalArithmeticWithoutK).
constexpr bool leavesOutK(const Formula& formula, const IterationSetup& setup) {
    return formula.dropsZeroComponent && setup.ck == 0;
}

bool finite(const IntervalQuat& q) {
    return finite(q.r) && finite(q.i) && finite(q.j) && finite(q.k);
}

// The sphere: a sample is outside where x² + y² + z² + ck² ≥ |c.r| + |c.i| +
// |c.j| + |c.k|. A box straddling that comparison stays undecided.
BoxDecision decideSphere(const IntervalQuat& z, const IntervalQuat& c) {
    const Interval norm = intervalNormSquared(z);
    const Interval bound = absolute(c.r) + absolute(c.i) + absolute(c.j) + absolute(c.k);
    if (hasNaN(norm) || hasNaN(bound)) return BoxDecision::undecided;
    if (norm.lo >= bound.hi) return BoxDecision::outside;
    if (norm.hi < bound.lo) return BoxDecision::inside;
    return BoxDecision::undecided;
}

// Relative slack that covers the rounding of a few operations many times
// over.
constexpr double kSlack = 1e-9;

// v to a power of 2 or more, by squaring and multiplying from the power's
// leading bit down: v², v²·v, (v²)², (v²)²·v, …
double raised(double v, int power) {
    int bit = 1;
    while (bit * 2 <= power) bit *= 2;
    double result = v;
    for (bit /= 2; bit > 0; bit /= 2) {
        result = result * result;
        if (power & bit) result = result * v;
    }
    return result;
}

// True when every iterate whose floating-point squared norm is at least
// normLow escapes within `steps` more tests. The quaternion norm is
// multiplicative, so one step of z^power + c gives |z'| ≥ |z|^power − |c|
// exactly, and the rounding of the step and of the squared norm moves that
// by far less than kSlack relative. So a lower bound of |z| that grows from
// step to step reaches the escape bound. Below 1 it cannot grow: every
// rounded product of factors under 1 is at most its first factor, and
// taking a part away only lowers it.
bool escapesBy(double normLow, int power, double largestC, int steps) {
    if (!(normLow >= 1)) return false;
    double low = std::sqrt(normLow) * (1 - kSlack);
    for (int m = 1; m <= steps; ++m) {
        const double next = raised(low, power) * (1 - kSlack) - largestC * (1 + kSlack);
        if (!(next > low)) return false;
        low = next;
        if (low * low * (1 - kSlack) >= kEscapeBound) return true;
    }
    return false;
}

// The iterated formulas. A sample is outside when its squared norm reaches the
// escape bound at one of the tests 0 … maxIterations − 1, inside otherwise.
// From finite starting points and a finite constant, no floating-point
// iterate is NaN before it escapes: below the bound every component is under
// 10¹², and one step of such a value is finite. So the intervals, which hold
// the iterates of every sample still iterating, decide:
// - outside, once the lower end of the squared norm reaches the bound: every
//   sample still iterating escapes there, and the others escaped before; or
//   once that lower end is so large that every sample still iterating grows
//   to the bound within the tests left (escapesBy), however its orbit is
//   split over the tests (which the intervals alone cannot follow);
// - inside, when the upper end stays below the bound at every test; for
//   limits beyond what is worth stepping, when the iterate's intervals settle
//   inside intervals they had before: the step is monotone in its intervals,
//   so from then on they repeat within what was seen, all below the bound.
// Where the squared norm straddles the bound, some samples escape at this
// test and some do not: the box proves nothing about inside any more, and
// NaN ends (∞ − ∞ once the intervals have run away) prove nothing at all.
//
// With kWithoutK the fourth component is ±0 throughout and left out
// (IntervalArithmeticWithoutK): the same intervals for less work.
template <FormulaMap kMap, bool kWithoutK>
BoxDecision decideIterated(const IterationSetup& setup, IntervalQuat z, const IntervalQuat& c) {
    const int steps = std::min(setup.maxIterations, kMostBoxSteps);
    constexpr int power = static_cast<int>(*formulaWithMap(kMap).power);
    const double largestC = std::sqrt(intervalNormSquared(c).hi) * (1 + kSlack);
    bool boundedSoFar = true;
    IntervalQuat seen = z;  // the iterate at the last power-of-two step
    for (int n = 0; n < steps; ++n) {
        if (n % kIterationsPerCancelCheck == 0 && cancelRequested(setup.cancel))
            return BoxDecision::undecided;
        const Interval norm = intervalNormSquared<kWithoutK>(z);
        if (hasNaN(norm)) return BoxDecision::undecided;
        if (norm.lo >= kEscapeBound) return BoxDecision::outside;
        if (escapesBy(norm.lo, power, largestC, setup.maxIterations - 1 - n))
            return BoxDecision::outside;
        if (!(norm.hi < kEscapeBound)) boundedSoFar = false;
        z = formulaStep<kMap, IntervalArithmeticOf<IntervalQuat, kWithoutK>>(z, c);
        if (boundedSoFar && contains(seen, z)) return BoxDecision::inside;
        if (((n + 1) & n) == 0) seen = z;
    }
    if (boundedSoFar && steps == setup.maxIterations) return BoxDecision::inside;
    return BoxDecision::undecided;
}

// ---- Boxes side by side --------------------------------------------------
//
// The same intervals and tests, one box per lane: the ends of each interval
// in vectors, the choices of the scalar code made by masks in its order.

// The lanes never pass a function boundary by value (all is inlined into
// decideBoxes), so the calling convention for wide vectors does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"

constexpr int kLanes = 4;
using Lanes = double __attribute__((vector_size(8 * kLanes)));
using LaneMask = long long __attribute__((vector_size(8 * kLanes)));

struct LaneInterval {
    Lanes lo, hi;
};

struct LaneQuat {
    LaneInterval r, i, j, k;
};

[[gnu::always_inline]] inline Lanes splat(double v) { return Lanes{} + v; }

[[gnu::always_inline]] inline bool anyLane(LaneMask m) { return (m[0] | m[1] | m[2] | m[3]) != 0; }

// `yes` in the lanes of m, `no` elsewhere, bit by bit.
[[gnu::always_inline]] inline Lanes select(LaneMask m, Lanes yes, Lanes no) {
    return __builtin_bit_cast(
        Lanes, (__builtin_bit_cast(LaneMask, yes) & m) | (__builtin_bit_cast(LaneMask, no) & ~m));
}

[[gnu::always_inline]] inline LaneInterval nanWhere(LaneMask bad, LaneInterval a) {
    const Lanes nan = splat(std::numeric_limits<double>::quiet_NaN());
    return {select(bad, nan, a.lo), select(bad, nan, a.hi)};
}

[[gnu::always_inline]] inline LaneMask nanIn(LaneInterval a) {
    return (a.lo != a.lo) | (a.hi != a.hi);
}

[[gnu::always_inline]] inline LaneInterval operator+(LaneInterval a, LaneInterval b) {
    return {a.lo + b.lo, a.hi + b.hi};
}

[[gnu::always_inline]] inline LaneInterval operator-(LaneInterval a, LaneInterval b) {
    return {a.lo - b.hi, a.hi - b.lo};
}

// As Interval's product: the least and the most of the four products in
// their order, NaN if any of them is.
[[gnu::always_inline]] inline LaneInterval operator*(LaneInterval a, LaneInterval b) {
    const Lanes p[4] = {a.lo * b.lo, a.lo * b.hi, a.hi * b.lo, a.hi * b.hi};
    LaneInterval r{p[0], p[0]};
    LaneMask bad = p[0] != p[0];
    for (int n = 1; n < 4; ++n) {
        bad |= p[n] != p[n];
        r.lo = select(p[n] < r.lo, p[n], r.lo);
        r.hi = select(p[n] > r.hi, p[n], r.hi);
    }
    return nanWhere(bad, r);
}

[[gnu::always_inline]] inline LaneInterval squared(LaneInterval a) {
    const Lanes low = a.lo * a.lo, high = a.hi * a.hi;
    const LaneMask notNegative = a.lo >= 0, notPositive = a.hi <= 0;
    const Lanes acrossHigh = select(low > high, low, high);
    const LaneInterval r{select(notNegative, low, select(notPositive, high, splat(0.0))),
                         select(notNegative, high, select(notPositive, low, acrossHigh))};
    return nanWhere(nanIn(a), r);
}

[[gnu::always_inline]] inline LaneInterval doubled(LaneInterval a) {
    return {2.0 * a.lo, 2.0 * a.hi};
}

[[gnu::always_inline]] inline LaneMask holds(LaneInterval outer, LaneInterval inner) {
    return (inner.lo >= outer.lo) & (inner.hi <= outer.hi);
}

[[gnu::always_inline]] inline LaneMask contains(const LaneQuat& outer, const LaneQuat& inner) {
    return holds(outer.r, inner.r) & holds(outer.i, inner.i) & holds(outer.j, inner.j) &
           holds(outer.k, inner.k);
}

// decideIterated for the active lanes; the lanes found outside and inside
// are left in the masks.
template <FormulaMap kMap, bool kWithoutK>
[[gnu::always_inline]] inline void decideIteratedLanes(const IterationSetup& setup, LaneQuat z,
                                                       const LaneQuat& c,
                                                       const double (&largestC)[kLanes],
                                                       LaneMask active, LaneMask& outside,
                                                       LaneMask& inside) {
    const int steps = std::min(setup.maxIterations, kMostBoxSteps);
    constexpr int power = static_cast<int>(*formulaWithMap(kMap).power);
    const Lanes bound = splat(kEscapeBound);
    LaneMask boundedSoFar = LaneMask{} - 1;
    LaneQuat seen = z;
    for (int n = 0; n < steps; ++n) {
        if (n % kIterationsPerCancelCheck == 0 && cancelRequested(setup.cancel)) return;
        const LaneInterval norm = intervalNormSquared<kWithoutK>(z);
        active &= ~nanIn(norm);
        const LaneMask escaped = active & (norm.lo >= bound);
        outside |= escaped;
        active &= ~escaped;
        const LaneMask mayEscape = active & (norm.lo >= 1.0);
        if (anyLane(mayEscape)) {
            for (int lane = 0; lane < kLanes; ++lane)
                if (mayEscape[lane] != 0 &&
                    escapesBy(norm.lo[lane], power, largestC[lane], setup.maxIterations - 1 - n)) {
                    outside[lane] = -1;
                    active[lane] = 0;
                }
        }
        boundedSoFar &= norm.hi < bound;
        if (!anyLane(active)) return;
        z = formulaStep<kMap, IntervalArithmeticOf<LaneQuat, kWithoutK>>(z, c);
        const LaneMask settled = active & boundedSoFar & contains(seen, z);
        inside |= settled;
        active &= ~settled;
        if (((n + 1) & n) == 0) seen = z;
    }
    if (steps == setup.maxIterations) inside |= active & boundedSoFar;
}

void putLane(LaneInterval& lanes, int lane, Interval a) {
    lanes.lo[lane] = a.lo;
    lanes.hi[lane] = a.hi;
}

void putLane(LaneQuat& lanes, int lane, const IntervalQuat& q) {
    putLane(lanes.r, lane, q.r), putLane(lanes.i, lane, q.i);
    putLane(lanes.j, lane, q.j), putLane(lanes.k, lane, q.k);
}

// The iterated formulas' boxes, kLanes at a time: lanes past count repeat
// the first box and stay out of it, as do boxes that are not finite.
template <FormulaMap kMap, bool kWithoutK>
[[gnu::always_inline]] inline void decideIteratedBoxes(const IterationSetup& setup,
                                                       const IntervalQuat* starts,
                                                       const IntervalQuat* constants, int count,
                                                       BoxDecision* decisions) {
    for (int first = 0; first < count; first += kLanes) {
        const int here = std::min(kLanes, count - first);
        LaneQuat z{}, c{};
        double largestC[kLanes]{};
        LaneMask active{}, outside{}, inside{};
        for (int lane = 0; lane < kLanes; ++lane) {
            const int box = first + (lane < here ? lane : 0);
            putLane(z, lane, starts[box]);
            putLane(c, lane, constants[box]);
            largestC[lane] = std::sqrt(intervalNormSquared(constants[box]).hi) * (1 + kSlack);
            if (lane < here && finite(starts[box]) && finite(constants[box])) active[lane] = -1;
        }
        decideIteratedLanes<kMap, kWithoutK>(setup, z, c, largestC, active, outside, inside);
        for (int lane = 0; lane < here; ++lane)
            decisions[first + lane] = outside[lane] != 0  ? BoxDecision::outside
                                      : inside[lane] != 0 ? BoxDecision::inside
                                                          : BoxDecision::undecided;
    }
}

// The boxes' decisions, inlined into one function per instruction set.
[[gnu::always_inline]] inline void decideBoxesSideBySide(const IterationSetup& setup,
                                                         const SampleBox* boxes, int count,
                                                         BoxDecision* decisions) {
    const Interval ck = pointInterval(setup.ck);
    IntervalQuat starts[kBoxesAtOnce], constants[kBoxesAtOnce];
    for (int box = 0; box < count; ++box) {
        starts[box] = {boxes[box].x, boxes[box].y, boxes[box].z, ck};
        constants[box] = setup.juliaMode
                             ? IntervalQuat{pointInterval(setup.cr), pointInterval(setup.ci),
                                            pointInterval(setup.cj), ck}
                             : starts[box];
    }
    const auto oneByOne = [&] {
        for (int box = 0; box < count; ++box)
            decisions[box] = decideBox(setup, boxes[box].x, boxes[box].y, boxes[box].z);
    };
    const Formula* formula = formulaOf(setup.formula);
    if (setup.maxIterations <= 0 || count <= 0 || !formula || !iterates(*formula))
        return oneByOne();
    // A switch and a lambda that must be inlined: withFormula's lambdas are
    // compiled once, for the baseline, and called from each instruction
    // set's function.
    const bool withoutK = leavesOutK(*formula, setup);
    const auto decideWith =
        [&]<FormulaMap kMap>(std::integral_constant<FormulaMap, kMap>) [[gnu::always_inline]] {
            withoutK ? decideIteratedBoxes<kMap, true>(setup, starts, constants, count, decisions)
                     : decideIteratedBoxes<kMap, false>(setup, starts, constants, count, decisions);
        };
    switch (formula->map) {
        case FormulaMap::square:
            return decideWith(std::integral_constant<FormulaMap, FormulaMap::square>{});
        case FormulaMap::cube:
            return decideWith(std::integral_constant<FormulaMap, FormulaMap::cube>{});
        case FormulaMap::fourth:
            return decideWith(std::integral_constant<FormulaMap, FormulaMap::fourth>{});
        case FormulaMap::sphere:
            return oneByOne();
    }
}

[[gnu::flatten]] void decideBoxesBaseline(const IterationSetup& setup, const SampleBox* boxes,
                                          int count, BoxDecision* decisions) {
    decideBoxesSideBySide(setup, boxes, count, decisions);
}

#if defined(__x86_64__)
// AVX2 holds four lanes' ends in a register, the baseline two. No FMA: the
// ends must round as the scalar code's.
[[gnu::target("avx2,no-fma"), gnu::flatten]] void decideBoxesAvx2(const IterationSetup& setup,
                                                                  const SampleBox* boxes, int count,
                                                                  BoxDecision* decisions) {
    decideBoxesSideBySide(setup, boxes, count, decisions);
}
#endif

}  // namespace

// By the kernel in use (classify_kernel.h): the scalar reference decides
// them one by one, AVX2 and AVX-512 with AVX2, the others with the
// baseline's instructions.
void decideBoxes(const IterationSetup& setup, const SampleBox* boxes, int count,
                 BoxDecision* decisions) {
    switch (activeKernel()) {
        case KernelKind::scalar:
            for (int box = 0; box < count; ++box)
                decisions[box] = decideBox(setup, boxes[box].x, boxes[box].y, boxes[box].z);
            return;
#if defined(__x86_64__)
        case KernelKind::avx2:
        case KernelKind::avx512:
            return decideBoxesAvx2(setup, boxes, count, decisions);
#endif
        default:
            return decideBoxesBaseline(setup, boxes, count, decisions);
    }
}

BoxDecision decideBox(const IterationSetup& setup, Interval x, Interval y, Interval z) {
    // Every sample's count is 0 here, or maxIterations for the sphere.
    if (setup.maxIterations <= 0) return BoxDecision::inside;
    const Interval ck = pointInterval(setup.ck);
    const IntervalQuat start{x, y, z, ck};
    const IntervalQuat c = setup.juliaMode
                               ? IntervalQuat{pointInterval(setup.cr), pointInterval(setup.ci),
                                              pointInterval(setup.cj), ck}
                               : start;
    // A number without a formula iterates nothing: every count is 0.
    return withFormula(
        setup.formula,
        [&]<std::size_t kRow>(FormulaIndex<kRow>) {
            constexpr Formula kFormula = kFormulas[kRow];
            if (!finite(start) || !finite(c)) return BoxDecision::undecided;
            if constexpr (!iterates(kFormula))
                return decideSphere(start, c);
            else
                return leavesOutK(kFormula, setup)
                           ? decideIterated<kFormula.map, true>(setup, start, c)
                           : decideIterated<kFormula.map, false>(setup, start, c);
        },
        [] { return BoxDecision::outside; });
}

}  // namespace velmora
