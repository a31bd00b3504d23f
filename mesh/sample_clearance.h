// Vertices kept clear of the lattice's samples. Each vertex of the boundary
// mesh lies on a lattice edge, where bisection put the boundary; where that
// is within a few bisection steps of an end, the triangles around the
// sample shrink to slivers and sheets of the surface that pass the same
// sample come within rounding distance of each other. Moving such a vertex
// along its edge to a least distance from either end keeps it on the edge
// (so the mesh stays closed and free of crossings) and gives every sliver a
// width.
#pragma once

#include "mesh/boundary_lattice.h"

namespace velmora {

// The share of an edge a vertex keeps from either end.
inline constexpr double kSampleClearance = 1.0 / 16.0;

// The vertex moved along its lattice edge to at least clearance × the edge
// from either end; a vertex not on a lattice edge is returned as it is.
Point3f clearOfSamples(const BoundaryLattice& lattice, const Point3f& vertex,
                       double clearance = kSampleClearance);

// The height of a vertex cleared off sample k towards sample k + 1 along an
// edge that climbs one step: the height of a flat cut between the two.
float clearedHeightAbove(const BoundaryLattice& lattice, std::int64_t k,
                         double clearance = kSampleClearance);

}  // namespace velmora
