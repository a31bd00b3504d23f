// What every caller that builds a boundary mesh checks: before, that the
// lattice's window can carry the mesh in float coordinates; after, that the
// mesh is not empty.
//
// The window: the mesh's vertices are floats a small fraction of a lattice
// step apart (the last of the bisections); a window so small that this
// fraction falls below the smallest normal float collapses the triangles (a
// magnification of 1e44 at lattice 40), one so large that its corners pass
// the largest float has no float coordinates at all (a magnification of 0
// or 1e-40), and a step that is no number (a NaN magnification in the
// file) has no lattice.
#pragma once

#include <string>

#include "common/expected.h"
#include "fractal/boundary_lattice.h"
#include "fractal/boundary_mesh.h"

namespace velmora {

// Passes a window the mesh can be written in, or refuses it: "The boundary
// mesh's window is too small or too large for float coordinates (lattice
// step S); a positive magnification nearer 1 gives one that fits."
Status checkBoundaryWindow(const BoundaryLattice& lattice);

// Passes a mesh with triangles; an empty one (no lattice sample inside the
// set, as at lattice size 3 with the defaults) is written but said:
// "The boundary mesh \"NAME\" is empty: no sample of its lattice is inside
// the set; a larger lattice size may find some."
Status checkBoundaryMeshNotEmpty(const BoundaryMeshFigures& figures, const std::string& name);

}  // namespace velmora
