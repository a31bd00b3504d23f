// The boundary mesh: marching tetrahedra over the lattice's classification,
// with samples outside the lattice counted as outside so that the surface is
// closed. Every cube is split into six tetrahedra around its main diagonal
// (the same split in every cube, so neighbouring faces match), which leaves
// no ambiguous case and no hole. Each vertex lies on a lattice edge where
// eight bisections with the exact classification put the boundary; each
// triangle faces away from the inside. The lattice is walked slab by slab,
// two slices at a time, and the mesh is handed out as it is made, so memory
// grows with N², not N³. A slab's rows of cubes are sorted out on worker
// threads and joined in order, and its vertices bisected many at a time on
// the vector kernel, so the mesh does not depend on either.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "common/expected.h"
#include "fractal/view_state.h"
#include "mesh/boundary_lattice.h"
#include "mesh/boundary_slices.h"

namespace velmora {

// Receives the mesh as it is made: vertices numbered from 0 in the order
// given, then triangles by their corners' numbers (counter-clockwise seen
// from outside) and positions. The calls come one at a time, in order, but
// not always from the builder's caller's thread: a worker's may make them.
class BoundaryMeshSink {
public:
    virtual ~BoundaryMeshSink() = default;
    virtual void vertex(const Point3f& position) = 0;
    virtual void triangle(const std::array<std::uint32_t, 3>& corners,
                          const std::array<Point3f, 3>& positions) = 0;
};

struct BoundaryMeshFigures {
    std::uint64_t triangles = 0;
    std::uint64_t vertices = 0;
    double volume = 0.0;  // enclosed, in the cloud's units cubed
};

// Told the fraction done after each slab; returns false to cancel.
using BoundaryProgress = std::function<bool(double fraction)>;

// Bisections that place a vertex on its edge.
inline constexpr int kBoundaryBisections = 8;

// Bytes a mesh of lattice size N holds while it is built (the two slabs).
std::uint64_t boundaryMeshWorkingBytes(int size);

// Passes a usable lattice size, or says why it cannot be used: "Boundary mesh
// size must be at least 2." or, beyond what this computer can give,
// "Boundary mesh size N needs … MiB, more than the … MiB this computer can
// give it."
Status checkBoundaryLatticeSize(int size);

// Builds the mesh into sink over the lattice's classification (whole boxes
// decided at once where they can be: SparseLatticeSlices). Returns nullopt
// when progress or the lattice's cancel flag cancelled.
std::optional<BoundaryMeshFigures> buildBoundaryMesh(const BoundaryLattice& lattice,
                                                     BoundaryMeshSink& sink,
                                                     const BoundaryProgress& progress = {});

// The same over slices the source gives (DenseLatticeSlices classifies
// every sample).
std::optional<BoundaryMeshFigures> buildBoundaryMesh(const BoundaryLattice& lattice,
                                                     BoundarySliceSource& slices,
                                                     BoundaryMeshSink& sink,
                                                     const BoundaryProgress& progress = {});

}  // namespace velmora
