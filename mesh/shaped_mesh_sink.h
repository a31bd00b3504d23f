// Takes the boundary mesh as the builder hands it out, slab by slab, and
// shapes it while it streams: every vertex is moved clear of the lattice's
// samples, short edges and slivers are collapsed away as soon as all the
// triangles around them have arrived, and once the mesh holds more
// triangles than the budget, the cheapest collapses within the error bound
// keep it near the budget. So the memory held follows the budget, not the
// lattice. The strips of the mesh across y are shaped side by side on the
// worker threads (shaping_chunk.h). finish() joins them and makes the last
// collapses down to the budget.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "mesh/boundary_mesh.h"
#include "mesh/edge_collapser.h"
#include "mesh/print_mesh.h"

namespace velmora {

struct ShapingLimits {
    // At most this many triangles; 0 keeps every one (cleaned only).
    std::uint64_t triangleBudget = 0;
    // The most the simplified surface may move, in the cloud's units.
    double maxError = 0.0;
    // The flat base: vertices at exactly this height stay on it.
    std::optional<float> baseHeight;
    // A strip that holds more than twice its share of the budget, where the
    // strips held as many as it would hold more than this many triangles in
    // all (a fine lattice, where the bound rather than the budget decides
    // how many triangles stay), simplifies within the whole bound as the
    // slabs stream, not half of it: it would hold the surface at twice the
    // detail it ends with, and there memory, not the order of the
    // collapses, is what counts.
    std::size_t crowdedMesh = 1600000;
};

class ShapedMeshSink : public BoundaryMeshSink {
public:
    // rowWeights: how much of the boundary passes each row of samples
    // (LatticeRuns::boundaryFacesOfRows), so that the strips share it
    // evenly; none: strips of even width.
    ShapedMeshSink(const BoundaryLattice& lattice, const ShapingLimits& limits,
                   const std::vector<std::uint64_t>& rowWeights = {});
    ~ShapedMeshSink() override;

    void vertex(const Point3f& position) override;
    void triangle(const std::array<std::uint32_t, 3>& corners,
                  const std::array<Point3f, 3>& positions) override;

    // The builder finished a slab: what it handed out before the previous
    // one is complete. Returns false when keepGoing said stop.
    bool slabDone(const std::function<bool()>& keepGoing);

    // The last collapses; progress is told the share done. nullopt when
    // cancelled.
    std::optional<PrintMesh> finish(const std::function<bool(double)>& progress);

    // The most triangles the strips held together at the end of a slab.
    std::size_t mostHeld() const;

private:
    struct Work;
    std::unique_ptr<Work> work_;
};

}  // namespace velmora
