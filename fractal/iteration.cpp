#include "fractal/iteration.h"

#include <cmath>

#include "fractal/formulas.h"

namespace velmora {

namespace {

inline void towerStep(const Quat& z, double cAbsSum, double& towerSum) {
    double m = z.r * z.r + z.i * z.i + z.j * z.j;
    if (!(m >= 0.001)) m = 1.1;
    if (!(std::fabs(z.r) >= cAbsSum && std::fabs(z.i) >= cAbsSum && std::fabs(z.j) >= cAbsSum))
        towerSum = towerSum - std::fabs(std::log(m));
}

// One step of formula 1, 2 or 3; prev receives the iterate before the step
// where the formula keeps it.
template <int kFormula>
inline Quat formulaStep(const Quat& z, Quat& prev, const Quat& c) {
    if constexpr (kFormula == 1) {
        return quatAdd(quatSquare(z), c);
    } else if constexpr (kFormula == 2) {
        prev = z;
        return quatAdd(quatMultiply(quatSquare(prev), prev), c);
    } else {
        return quatAdd(quatSquare(quatSquare(z)), c);
    }
}

// Formulas 1 to 3: steps until escape or maxIterations; the count is returned.
// A cancelled iteration stops with the count it has.
template <int kFormula, bool kTower>
int iterateMap(int maxIterations, Quat& z, Quat& prev, const Quat& c, double cAbsSum,
               double& towerSum, const CancelFlag* cancel) {
    int count = 0;
    if (maxIterations <= 0) return 0;
    for (;;) {
        if (quatNormSquared(z) >= kEscapeBound) break;
        if (count % kIterationsPerCancelCheck == 0 && cancelRequested(cancel)) break;
        if constexpr (kTower) towerStep(z, cAbsSum, towerSum);
        z = formulaStep<kFormula>(z, prev, c);
        count = count + 1;
        if (count >= maxIterations) break;
    }
    return count;
}

template <bool kTower>
int iterateFormula(int formula, int maxIterations, Quat& z, Quat& prev, const Quat& c,
                   double cAbsSum, double& towerSum, const CancelFlag* cancel) {
    switch (formula) {
        case 1:
            return iterateMap<1, kTower>(maxIterations, z, prev, c, cAbsSum, towerSum, cancel);
        case 2:
            return iterateMap<2, kTower>(maxIterations, z, prev, c, cAbsSum, towerSum, cancel);
        default:
            return iterateMap<3, kTower>(maxIterations, z, prev, c, cAbsSum, towerSum, cancel);
    }
}

}  // namespace

IterationSetup iterationSetupOf(const ViewState& view) {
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
    result.c = setup.juliaMode ? Quat{setup.cr, setup.ci, setup.cj, setup.ck} : result.z;
    result.prev = prev;
    const Quat& c = result.c;
    result.cAbsSum = std::fabs(c.r) + std::fabs(c.i) + std::fabs(c.j) + std::fabs(c.k);

    if (setup.formula == 0) {
        const double normSquared = x * x + y * y + z * z + setup.ck * setup.ck;
        result.iterations = normSquared >= result.cAbsSum ? 0 : setup.maxIterations;
    } else if (iteratesMap(setup.formula)) {
        result.iterations =
            setup.withTower
                ? iterateFormula<true>(setup.formula, setup.maxIterations, result.z, result.prev, c,
                                       result.cAbsSum, result.towerSum, setup.cancel)
                : iterateFormula<false>(setup.formula, setup.maxIterations, result.z, result.prev,
                                        c, result.cAbsSum, result.towerSum, setup.cancel);
    }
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

void accumulateTower(ViewState& view) { towerStep(view.iterZ, view.cAbsSum, view.towerSum); }

}  // namespace velmora
