// The parameter sets the print tests share, and the lattice step they
// measure distances in.
#pragma once

#include "fractal/view_state.h"
#include "mesh/boundary_lattice.h"
#include "mesh/shaping_chunk.h"

namespace velmora::testing {

// The Julia set of the constant c.
inline ViewParameters juliaSet(double cr, double ci, double cj, double ck) {
    ViewParameters p;
    p.juliaMode = 1;
    p.cr = cr;
    p.ci = ci;
    p.cj = cj;
    p.ck = ck;
    return p;
}

// The Julia set of c = (-0.2, 0.8, 0, 0).
inline ViewParameters juliaParameters() { return juliaSet(-0.2, 0.8, 0.0, 0.0); }

// The same with a third component: the set reaches the window's side, where
// the surface is cut flat, and cleaning meets slivers lying in that plane.
inline ViewParameters juliaAtTheWindow() { return juliaSet(-0.2, 0.8, 0.3, 0.0); }

// Formula 0 is a plain ball.
inline ViewParameters ballParameters() {
    ViewParameters p = juliaSet(1.0, 0.0, 0.0, 0.0);
    p.formula = 0;
    return p;
}

// Outside the set's connected range: hundreds of specks.
inline ViewParameters dustParameters() {
    ViewParameters p = juliaSet(-0.75, 0.3, 0.0, 0.0);
    p.maxIterations = 30;
    return p;
}

// A rough Julia set, simplified as far as the bound allows: a point of its
// full-detail surface whose vertex went early drifts beyond a step from the
// surface unless it is weighed again as the surface around it changes.
// (Found among random parameter sets.)
inline ViewParameters roughJulia() {
    ViewParameters p = juliaSet(-0.68164960324641566, -0.36056775466795998, -0.1113481959389008,
                                -0.12338431686088802);
    p.maxIterations = 29;
    return p;
}

// A cubic set of the whole-space kind, ridged: where the quadric was
// allowed most of the bound as well, the surface between the points that
// the distance checks weigh moved beyond a step. (Found among random
// parameter sets.)
inline ViewParameters ridgedCubic() {
    ViewParameters p = juliaSet(0.43638189388243576, -0.24011964468579619, 0.24048280873899161,
                                0.22866644417769078);
    p.juliaMode = 0;
    p.formula = 2;
    p.maxIterations = 18;
    return p;
}

// The lattice step the error bound is measured in, as the shaping takes it.
inline double latticeStep(const BoundaryLattice& lattice) { return ShapingScale(lattice).step; }

}  // namespace velmora::testing
