#include "mesh/shaped_mesh_sink.h"

#include <gtest/gtest.h>

#include "mesh/boundary_lattice.h"
#include "tests/mesh/mesh_soundness.h"
#include "tests/mesh/print_parameter_sets.h"

namespace velmora {
namespace {

struct Shaped {
    PrintMesh mesh;
    std::size_t mostHeld = 0;
};

Shaped shaped(const BoundaryLattice& lattice, const ShapingLimits& limits) {
    ShapedMeshSink sink(lattice, limits);
    const auto keepGoing = [] { return true; };
    EXPECT_TRUE(buildBoundaryMesh(lattice, sink, [&](double) { return sink.slabDone(keepGoing); }));
    std::optional<PrintMesh> mesh = sink.finish({});
    EXPECT_TRUE(mesh);
    return {mesh ? std::move(*mesh) : PrintMesh{}, sink.mostHeld()};
}

// A strip far above its share of the budget simplifies within the whole
// bound as the slabs stream: it holds fewer triangles on the way, and the
// mesh is as sound and as near the full-detail one, with hardly more
// triangles. (The ball's bound allows about 5000 at this lattice; a budget
// far below it crowds every strip.)
TEST(ShapedMeshSink, ACrowdedStripHoldsLessAndKeepsTheMeshSound) {
    const BoundaryLattice lattice = boundaryLatticeOf(testing::ballParameters(), 112);
    const double step = testing::latticeStep(lattice);

    const Shaped full = shaped(lattice, ShapingLimits{});
    ShapingLimits limits;
    limits.triangleBudget = 1000;
    limits.maxError = step;
    const Shaped spacious = shaped(lattice, limits);
    limits.crowdedMesh = 0;
    const Shaped crowded = shaped(lattice, limits);

    EXPECT_LT(crowded.mostHeld, spacious.mostHeld);
    EXPECT_LE(crowded.mesh.triangles.size(), spacious.mesh.triangles.size() * 21 / 20);
    for (const Shaped* s : {&spacious, &crowded}) {
        const testing::Soundness soundness = testing::soundnessOf(s->mesh);
        EXPECT_TRUE(soundness.closedManifold());
        EXPECT_EQ(0u, soundness.crossingPairs);
        EXPECT_LE(testing::largestDistance(s->mesh, full.mesh, 2.0 * step), step);
        EXPECT_LE(testing::largestDistance(full.mesh, s->mesh, 2.0 * step), step);
    }
}

}  // namespace
}  // namespace velmora
