// The parameter sets the print tests share, and the lattice step they
// measure distances in.
#pragma once

#include <algorithm>

#include "fractal/view_state.h"
#include "mesh/boundary_lattice.h"

namespace velmora::testing {

// The Julia set of c = (-0.2, 0.8, 0, 0).
inline ViewParameters juliaParameters() {
    ViewParameters p;
    p.juliaMode = 1;
    p.cr = -0.2;
    p.ci = 0.8;
    p.cj = 0.0;
    p.ck = 0.0;
    return p;
}

// The same with a third component: the set reaches the window's side, where
// the surface is cut flat, and cleaning meets slivers lying in that plane.
inline ViewParameters juliaAtTheWindow() {
    ViewParameters p = juliaParameters();
    p.cj = 0.3;
    return p;
}

// Formula 0 is a plain ball.
inline ViewParameters ballParameters() {
    ViewParameters p;
    p.formula = 0;
    p.juliaMode = 1;
    p.cr = 1.0;
    p.ci = p.cj = p.ck = 0.0;
    return p;
}

// Outside the set's connected range: hundreds of specks.
inline ViewParameters dustParameters() {
    ViewParameters p;
    p.juliaMode = 1;
    p.cr = -0.75;
    p.ci = 0.3;
    p.cj = 0.0;
    p.ck = 0.0;
    p.maxIterations = 30;
    return p;
}

inline double latticeStep(const BoundaryLattice& lattice) {
    return 2.0 * std::max(lattice.halfStepX, lattice.halfStepY);
}

}  // namespace velmora::testing
