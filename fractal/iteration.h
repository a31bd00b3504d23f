// Classification of one point of space by iterating a quaternion map.
#pragma once

#include "fractal/cancellation.h"
#include "fractal/view_state.h"

namespace velmora {

// Squared norm at or above which an iterate has escaped.
inline constexpr double kEscapeBound = 1e24;

// The parameters one iteration reads from the view.
struct IterationSetup {
    int formula = 1;
    int maxIterations = 15;
    int juliaMode = 0;
    int withTower = 0;
    double cr = 0.0;
    double ci = 0.0;
    double cj = 0.0;
    double ck = 0.0;
    // Checked every kIterationsPerCancelCheck steps; once set, the
    // iteration stops early and its result means nothing.
    const CancelFlag* cancel = nullptr;
};

// What one iteration leaves behind (the view's iteration working values).
struct SampleIteration {
    Quat z;
    Quat prev;
    Quat c;
    double cAbsSum = 0.0;
    double towerSum = 0.0;
    int iterations = 0;
};

// The view's formula, limit, Julia constant and ck; the tower sum is kept in
// surface mode. The cancel flag is this thread's current one.
IterationSetup iterationSetupOf(const ViewState& view);

// Iterates the sample (x, y, z, ck); prev is the iterZPrev the view held
// before, which a formula that keeps the previous iterate replaces once it
// takes a step.
SampleIteration iterateSample(const IterationSetup& setup, double x, double y, double z,
                              const Quat& prev);

// Iterates the selected formula for (sampleX, sampleY, sampleZ, ck) and
// leaves iterations, iterZ, iterZPrev, iterC, cAbsSum and towerSum in the
// view; the formulas are the rows of fractal/formulas.h (a number without a
// row iterates nothing). In Julia mode c is (cr, ci, cj, ck), otherwise the
// sample itself.
void iterateQuaternion(ViewState& view);

// One tower step on the current iterZ: towerSum loses |ln m| unless all of
// |r|, |i|, |j| are at least cAbsSum (m = r² + i² + j², 1.1 below 0.001).
void accumulateTower(ViewState& view);

}  // namespace velmora
