#include "fractal/iteration.h"

#include <cmath>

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
template <int kFormula, bool kTower>
int iterateMap(int maxIterations, Quat& z, Quat& prev, const Quat& c, double cAbsSum,
               double& towerSum) {
    int count = 0;
    if (maxIterations <= 0) return 0;
    for (;;) {
        if (quatNormSquared(z) >= kEscapeBound) break;
        if constexpr (kTower) towerStep(z, cAbsSum, towerSum);
        z = formulaStep<kFormula>(z, prev, c);
        count = count + 1;
        if (count >= maxIterations) break;
    }
    return count;
}

template <bool kTower>
int iterateFormula(int formula, int maxIterations, Quat& z, Quat& prev, const Quat& c,
                   double cAbsSum, double& towerSum) {
    switch (formula) {
        case 1:
            return iterateMap<1, kTower>(maxIterations, z, prev, c, cAbsSum, towerSum);
        case 2:
            return iterateMap<2, kTower>(maxIterations, z, prev, c, cAbsSum, towerSum);
        default:
            return iterateMap<3, kTower>(maxIterations, z, prev, c, cAbsSum, towerSum);
    }
}

}  // namespace

void iterateQuaternion(ViewState& view) {
    Quat z{view.sampleX, view.sampleY, view.sampleZ, view.ck};
    Quat c = view.juliaMode ? Quat{view.cr, view.ci, view.cj, view.ck} : z;
    const double cAbsSum = std::fabs(c.r) + std::fabs(c.i) + std::fabs(c.j) + std::fabs(c.k);
    double towerSum = 0.0;
    int count = 0;
    Quat prev = view.iterZPrev;

    if (view.formula == 0) {
        const double normSquared = view.sampleX * view.sampleX + view.sampleY * view.sampleY +
                                   view.sampleZ * view.sampleZ + view.ck * view.ck;
        count = normSquared >= cAbsSum ? 0 : view.maxIterations;
    } else if (view.formula >= 1 && view.formula <= 3) {
        count = view.surfacePlotMode
                    ? iterateFormula<true>(view.formula, view.maxIterations, z, prev, c, cAbsSum, towerSum)
                    : iterateFormula<false>(view.formula, view.maxIterations, z, prev, c, cAbsSum, towerSum);
    }

    view.iterZ = z;
    view.iterZPrev = prev;
    view.iterC = c;
    view.cAbsSum = cAbsSum;
    view.towerSum = towerSum;
    view.iterations = count;
}

void accumulateTower(ViewState& view) { towerStep(view.iterZ, view.cAbsSum, view.towerSum); }

}  // namespace velmora
