// Deciding a whole box of lattice samples at once: the iteration run on
// intervals (mesh/interval.h) that hold the floating-point iterate of
// every sample in the box. Where the intervals prove that every sample
// escapes, or that none ever does, the box is decided; otherwise it is left
// to the samples themselves.
#pragma once

#include "fractal/iteration.h"
#include "mesh/interval.h"

namespace velmora {

enum class BoxDecision { undecided, outside, inside };

// Interval steps at most per box: a box whose intervals neither escape nor
// settle by then is left undecided (its samples are iterated one by one).
inline constexpr int kMostBoxSteps = 1 << 16;

// Decides every point (x, y, z, ck) with x, y and z in the given intervals,
// as insideAt would decide each of them. Intervals with a NaN end, and
// constants or ck that are not finite, decide nothing.
BoxDecision decideBox(const IterationSetup& setup, Interval x, Interval y, Interval z);

// The intervals of a box's coordinates.
struct SampleBox {
    Interval x, y, z;
};

inline constexpr int kBoxesAtOnce = 8;

// Decides boxes[0 … count) (count at most kBoxesAtOnce) side by side, one
// per vector lane, each as decideBox decides it: the same operations on the
// same ends, so the same decisions.
void decideBoxes(const IterationSetup& setup, const SampleBox* boxes, int count,
                 BoxDecision* decisions);

}  // namespace velmora
