/*
 * Counts how many steps of the selected quaternion formula a point takes before it escapes. The
 * parameters are copied out of the view first, so iterateSample changes no ViewState;
 * iterateQuaternion wraps it and writes the results back. The formula number is resolved once per
 * sample to a compile-time row, which picks a loop built for that map, with or without the tower
 * sum.
 */
#include "fractal/iteration.h"

#include <cmath>

#include "fractal/formula_step.h"

namespace velmora {

namespace {

inline void towerStep(const Quat& z, double cAbsSum, double& towerSum) {
    double m = z.r * z.r + z.i * z.i + z.j * z.j;
    // The negated test also catches NaN. At m = 0 the logarithm would be infinite; 1.1 takes about
    // 0.095 off the sum instead.
    if (!(m >= 0.001)) m = 1.1;
    if (!(std::fabs(z.r) >= cAbsSum && std::fabs(z.i) >= cAbsSum && std::fabs(z.j) >= cAbsSum))
        towerSum = towerSum - std::fabs(std::log(m));
}

// The formula's steps until escape or maxIterations; the count is returned.
// A cancelled iteration stops with the count it has.
template <FormulaMap kMap, bool kTower>
int iterateMap(int maxIterations, Quat& z, Quat& prev, const Quat& c, double cAbsSum,
               double& towerSum, const CancelFlag* cancel) {
    int count = 0;
    // The loop compares with the limit only after a step, so a limit of 0 would still take one.
    if (maxIterations <= 0) return 0;
    for (;;) {
        // A start already at the bound counts 0, while a point crossing it on the last allowed
        // step returns maxIterations, like one that stayed inside. A NaN norm never passes this
        // test.
        if (quatNormSquared(z) >= kEscapeBound) break;
        if (count % kIterationsPerCancelCheck == 0 && cancelRequested(cancel)) break;
        if constexpr (kTower) towerStep(z, cAbsSum, towerSum);
        if constexpr (formulaWithMap(kMap).keepsPrevious) prev = z;
        z = formulaStep<kMap, QuatArithmetic>(z, c);
        count = count + 1;
        if (count >= maxIterations) break;
    }
    return count;
}

// The sphere: inside unless the sample's squared norm is at least cAbsSum.
int sphereTest(const IterationSetup& setup, double x, double y, double z, double cAbsSum) {
    const double normSquared = x * x + y * y + z * z + setup.ck * setup.ck;
    return normSquared >= cAbsSum ? 0 : setup.maxIterations;
}

}  // namespace

IterationSetup iterationSetupOf(const ViewState& view) {
    // Filled by position: the order must match the fields of IterationSetup, where surfacePlotMode
    // lands in withTower.
    return {view.formula,
            view.maxIterations,
            view.juliaMode,
            view.surfacePlotMode,
            view.cr,
            view.ci,
            view.cj,
            view.ck,
            currentCancelFlag()};
}

SampleIteration iterateSample(const IterationSetup& setup, double x, double y, double z,
                              const Quat& prev) {
    SampleIteration result;
    result.z = Quat{x, y, z, setup.ck};
    // A copy, because the loop overwrites result.z while c must stay fixed.
    result.c = setup.juliaMode ? Quat{setup.cr, setup.ci, setup.cj, setup.ck} : result.z;
    result.prev = prev;
    const Quat& c = result.c;
    result.cAbsSum = std::fabs(c.r) + std::fabs(c.i) + std::fabs(c.j) + std::fabs(c.k);

    // A number without a formula iterates nothing: the count stays 0.
    withFormula(
        setup.formula,
        [&]<std::size_t kRow>(FormulaIndex<kRow>) {
            constexpr Formula kFormula = kFormulas[kRow];
            if constexpr (!iterates(kFormula)) {
                result.iterations = sphereTest(setup, x, y, z, result.cAbsSum);
            } else if (setup.withTower) {
                result.iterations =
                    iterateMap<kFormula.map, true>(setup.maxIterations, result.z, result.prev, c,
                                                   result.cAbsSum, result.towerSum, setup.cancel);
            } else {
                result.iterations =
                    iterateMap<kFormula.map, false>(setup.maxIterations, result.z, result.prev, c,
                                                    result.cAbsSum, result.towerSum, setup.cancel);
            }
        },
        [] {});
    return result;
}

void iterateQuaternion(ViewState& view) {
    const SampleIteration result = iterateSample(iterationSetupOf(view), view.sampleX, view.sampleY,
                                                 view.sampleZ, view.iterZPrev);
    view.iterZ = result.z;
    view.iterZPrev = result.prev;
    view.iterC = result.c;
    view.cAbsSum = result.cAbsSum;
    view.towerSum = result.towerSum;
    view.iterations = result.iterations;
}

// Needs iterZ and cAbsSum as iterateQuaternion left them; the loop adds each iterate before
// stepping, so the final one is not yet in its sum.
void accumulateTower(ViewState& view) { towerStep(view.iterZ, view.cAbsSum, view.towerSum); }

}  // namespace velmora
