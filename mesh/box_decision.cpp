#include "mesh/box_decision.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "fractal/formula_step.h"

namespace velmora {

namespace {

bool finite(Interval a) { return std::isfinite(a.lo) && std::isfinite(a.hi); }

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
    using Arithmetic =
        std::conditional_t<kWithoutK, IntervalArithmeticWithoutK, IntervalArithmetic>;
    const auto normSquared = [](const IntervalQuat& q) {
        return kWithoutK ? intervalNormSquaredWithoutK(q) : intervalNormSquared(q);
    };
    const int steps = std::min(setup.maxIterations, kMostBoxSteps);
    constexpr int power = static_cast<int>(*formulaWithMap(kMap).power);
    const double largestC = std::sqrt(intervalNormSquared(c).hi) * (1 + kSlack);
    bool boundedSoFar = true;
    IntervalQuat seen = z;  // the iterate at the last power-of-two step
    for (int n = 0; n < steps; ++n) {
        if (n % kIterationsPerCancelCheck == 0 && cancelRequested(setup.cancel))
            return BoxDecision::undecided;
        const Interval norm = normSquared(z);
        if (hasNaN(norm)) return BoxDecision::undecided;
        if (norm.lo >= kEscapeBound) return BoxDecision::outside;
        if (escapesBy(norm.lo, power, largestC, setup.maxIterations - 1 - n))
            return BoxDecision::outside;
        if (!(norm.hi < kEscapeBound)) boundedSoFar = false;
        z = formulaStep<kMap, Arithmetic>(z, c);
        if (boundedSoFar && contains(seen, z)) return BoxDecision::inside;
        if (((n + 1) & n) == 0) seen = z;
    }
    if (boundedSoFar && steps == setup.maxIterations) return BoxDecision::inside;
    return BoxDecision::undecided;
}

}  // namespace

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
            else if constexpr (kFormula.dropsZeroComponent)
                return setup.ck == 0 ? decideIterated<kFormula.map, true>(setup, start, c)
                                     : decideIterated<kFormula.map, false>(setup, start, c);
            else
                return decideIterated<kFormula.map, false>(setup, start, c);
        },
        [] { return BoxDecision::outside; });
}

}  // namespace velmora
