// Classification of one point of space by iterating a quaternion map.
#pragma once

#include "fractal/view_state.h"

namespace velmora {

// Squared norm at or above which an iterate has escaped.
inline constexpr double kEscapeBound = 1e24;

// Iterates the selected formula for (sampleX, sampleY, sampleZ, ck) and
// leaves iterations, iterZ, iterZPrev, iterC, cAbsSum and towerSum in the
// view. Formula 0 is a sphere test, 1 to 3 are z²+c, z³+c and z⁴+c; in Julia
// mode c is (cr, ci, cj, ck), otherwise the sample itself.
void iterateQuaternion(ViewState& view);

// One tower step on the current iterZ: towerSum loses |ln m| unless all of
// |r|, |i|, |j| are at least cAbsSum (m = r² + i² + j², 1.1 below 0.001).
void accumulateTower(ViewState& view);

}  // namespace velmora
