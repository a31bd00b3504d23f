#include "mesh/print_pipeline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "fractal/worker_pool.h"
#include "mesh/boundary_lattice.h"
#include "tests/mesh/mesh_soundness.h"
#include "tests/mesh/print_parameter_sets.h"

namespace velmora {
namespace {

using testing::ballParameters;
using testing::dustParameters;
using testing::juliaAtTheWindow;
using testing::juliaParameters;
using testing::latticeStep;
using testing::Soundness;
using testing::soundnessOf;

PrintResult built(const BoundaryLattice& lattice, const PrintOptions& options) {
    Expected<std::optional<PrintResult>> result = buildPrintMesh(lattice, options);
    EXPECT_TRUE(result) << result.error();
    if (!result || !*result) return {};
    return std::move(**result);
}

struct PipelineCase {
    const char* name;
    ViewParameters (*parameters)();
    int lattice;
    std::uint64_t budget;
};

class PrintPipelineTable : public ::testing::TestWithParam<PipelineCase> {};

// By default one solid, closed, 2-manifold, without crossings or slivers;
// within the budget, and within a lattice step of the full-detail mesh both
// ways, with about its volume.
TEST_P(PrintPipelineTable, GivesOneSoundSolidWithinTheBudgetAndTheBound) {
    const PipelineCase& c = GetParam();
    const BoundaryLattice lattice = boundaryLatticeOf(c.parameters(), c.lattice);
    const double step = latticeStep(lattice);
    PrintOptions options;
    options.triangleBudget = c.budget;
    const PrintResult simplified = built(lattice, options);
    options.triangleBudget.reset();
    const PrintResult full = built(lattice, options);
    ASSERT_FALSE(simplified.mesh.triangles.empty());

    EXPECT_EQ(1u, simplified.figures.piecesKept);
    EXPECT_TRUE(simplified.figures.budgetMet);
    EXPECT_LE(simplified.mesh.triangles.size(), c.budget);
    EXPECT_EQ(simplified.figures.triangles, simplified.mesh.triangles.size());
    for (const PrintResult* result : {&simplified, &full}) {
        const Soundness s = soundnessOf(result->mesh);
        EXPECT_EQ(0u, s.unpairedEdges);
        EXPECT_EQ(0u, s.pinchedVertices);
        EXPECT_EQ(0u, s.crossingPairs);
        // Slivers of the raw mesh reach a quality of 1e-5 and an edge of
        // 1/512 of a step.
        EXPECT_GE(s.shortestEdge, step / 32.0);
        EXPECT_GE(s.worstQuality, 0.002);
        EXPECT_GT(result->figures.volume, 0.0);
    }
    EXPECT_LE(testing::largestDistance(simplified.mesh, full.mesh, 2.0 * step), step);
    EXPECT_LE(testing::largestDistance(full.mesh, simplified.mesh, 2.0 * step), step);
    EXPECT_NEAR(full.figures.volume, simplified.figures.volume, 0.01 * full.figures.volume);
}

INSTANTIATE_TEST_SUITE_P(
    ParameterSets, PrintPipelineTable,
    ::testing::Values(PipelineCase{"Defaults48", [] { return ViewParameters{}; }, 48, 6000},
                      PipelineCase{"Defaults96", [] { return ViewParameters{}; }, 96, 20000},
                      PipelineCase{"Defaults160", [] { return ViewParameters{}; }, 160, 60000},
                      PipelineCase{"Julia48", juliaParameters, 48, 8000},
                      PipelineCase{"Julia96", juliaParameters, 96, 20000},
                      PipelineCase{"JuliaAtTheWindow112", juliaAtTheWindow, 112, 30000},
                      PipelineCase{"Ball96", ballParameters, 96, 4000},
                      PipelineCase{"Dust96", dustParameters, 96, 10000}),
    [](const auto& info) { return std::string(info.param.name); });

// Where the bound rather than the budget decides, the two surfaces stay
// within a step of each other both ways, and the tool says the budget was
// not met.
struct BoundCase {
    const char* name;
    ViewParameters parameters;
    int lattice;
    std::uint64_t budget;
    std::optional<double> printSize;
    PieceRule pieces;
};

// Each full-detail point within a step of the simplified surface, and the
// other way round, where the bound, not the budget, decides.
class PrintPipelineBound : public ::testing::TestWithParam<BoundCase> {};

TEST_P(PrintPipelineBound, TheSurfacesStayWithinAStep) {
    const BoundCase& c = GetParam();
    const BoundaryLattice lattice = boundaryLatticeOf(c.parameters, c.lattice);
    const double step = latticeStep(lattice);
    PrintOptions options;
    options.triangleBudget = c.budget;
    options.printSize = c.printSize;
    options.pieces = {c.pieces, 0.0};
    const PrintResult simplified = built(lattice, options);
    options.triangleBudget.reset();
    const PrintResult full = built(lattice, options);
    EXPECT_FALSE(simplified.figures.budgetMet);
    EXPECT_LT(simplified.mesh.triangles.size(), full.mesh.triangles.size() / 2);
    EXPECT_LE(testing::largestDistance(simplified.mesh, full.mesh, 2.0 * step), step);
    EXPECT_LE(testing::largestDistance(full.mesh, simplified.mesh, 2.0 * step), step);
}

INSTANTIATE_TEST_SUITE_P(Sets, PrintPipelineBound,
                         ::testing::Values(BoundCase{"roughJulia", testing::roughJulia(), 155, 4,
                                                     100.0, PieceRule::largest},
                                           BoundCase{"ridgedCubic", testing::ridgedCubic(), 105,
                                                     27562, std::nullopt, PieceRule::all}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PrintPipeline, KeepsThePiecesAskedForAndSaysWhatItDropped) {
    const BoundaryLattice lattice = boundaryLatticeOf(dustParameters(), 64);
    PrintOptions options;
    options.triangleBudget.reset();
    const PrintResult largest = built(lattice, options);
    options.pieces = {PieceRule::all, 0.0};
    const PrintResult all = built(lattice, options);
    options.pieces = {PieceRule::atLeastShare, 0.01};
    const PrintResult some = built(lattice, options);
    EXPECT_EQ(1u, largest.figures.piecesKept);
    EXPECT_GT(largest.figures.piecesDropped, 10u);
    EXPECT_EQ(0u, all.figures.piecesDropped);
    EXPECT_EQ(largest.figures.piecesKept + largest.figures.piecesDropped, all.figures.piecesKept);
    EXPECT_GT(some.figures.piecesKept, 1u);
    EXPECT_LT(some.figures.piecesKept, all.figures.piecesKept);
    EXPECT_GT(largest.figures.droppedVolumeShare, 0.0);
    EXPECT_LT(largest.figures.droppedVolumeShare, 1.0);
    EXPECT_EQ(1u, soundnessOf(largest.mesh).components);
    EXPECT_GT(all.figures.volume, largest.figures.volume);
}

// With a print size the mesh stands on the plate at that size, on a flat
// base of about the height asked for.
TEST(PrintPipeline, PlacesThePrintOnAFlatBase) {
    const BoundaryLattice lattice = boundaryLatticeOf(ViewParameters{}, 96);
    PrintOptions options;
    options.printSize = 80.0;
    options.baseHeight = 3.0;
    const PrintResult result = built(lattice, options);
    ASSERT_TRUE(result.placement);
    const PrintMesh placed = placedMesh(result.mesh, *result.placement);
    const MeshBounds bounds = boundsOf(placed);
    EXPECT_NEAR(80.0,
                std::max({bounds.high.x - bounds.low.x, bounds.high.y - bounds.low.y,
                          bounds.high.z - bounds.low.z}),
                1e-4);
    EXPECT_EQ(0.0, bounds.low.z);
    EXPECT_NEAR(0.0, bounds.low.x + bounds.high.x, 1e-4);
    EXPECT_NEAR(0.0, bounds.low.y + bounds.high.y, 1e-4);
    ASSERT_TRUE(result.figures.base);
    const double layer = 80.0 / 96 * 1.2;  // the lattice step in millimetres, about
    EXPECT_NEAR(3.0, *result.figures.base, layer);
    // The base: a face of triangles lying at z = 0.
    double baseArea = 0.0;
    for (const MeshTriangle& t : placed.triangles)
        if (placed.positions[t[0]].z == 0.0f && placed.positions[t[1]].z == 0.0f &&
            placed.positions[t[2]].z == 0.0f) {
            const Point3f &a = placed.positions[t[0]], &b = placed.positions[t[1]],
                          &c = placed.positions[t[2]];
            baseArea += length(cross(toVector3(b) - toVector3(a), toVector3(c) - toVector3(a))) / 2;
        }
    EXPECT_GT(baseArea, 1.0);  // square millimetres
    EXPECT_TRUE(soundnessOf(placed).closedManifold());
    ASSERT_TRUE(result.figures.walls);
    EXPECT_GT(result.figures.walls->thinShare, 0.0);
}

// The base is whole layers of samples, the nearest number: on a coarse
// lattice the default base (2 % of the height) is under half a layer and
// none is cut, instead of a layer that could take the whole shape.
TEST(PrintPipeline, ABaseUnderHalfALayerIsNone) {
    for (const int size : {4, 5, 8}) {
        SCOPED_TRACE(size);
        const BoundaryLattice lattice = boundaryLatticeOf(ViewParameters{}, size);
        PrintOptions options;
        options.printSize = 100.0;
        const Expected<std::optional<PrintResult>> result = buildPrintMesh(lattice, options);
        ASSERT_TRUE(result) << result.error();
        ASSERT_TRUE(*result);
        EXPECT_FALSE((*result)->figures.base);
        options.printSize.reset();
        const PrintResult unscaled = built(lattice, options);
        EXPECT_EQ(unscaled.figures.triangles, (*result)->figures.triangles);
    }
}

TEST(PrintPipeline, ABaseAboveTheShapeIsRefusedAndCancellingStopsEveryStage) {
    const BoundaryLattice lattice = boundaryLatticeOf(ballParameters(), 32);
    PrintOptions options;
    options.printSize = 50.0;
    options.baseHeight = 60.0;
    const Expected<std::optional<PrintResult>> refused = buildPrintMesh(lattice, options);
    ASSERT_FALSE(refused);
    EXPECT_EQ("A base of 60 mm cuts away the whole shape; choose a smaller base.", refused.error());

    options.baseHeight = 1.0;
    options.triangleBudget = 500;
    // At 96 the mesh is shaped in strips on the worker threads.
    for (int size : {32, 96})
        for (PrintStage stage : {PrintStage::classifying, PrintStage::piecing, PrintStage::building,
                                 PrintStage::simplifying, PrintStage::measuring}) {
            bool seen = false;
            const Expected<std::optional<PrintResult>> cancelled = buildPrintMesh(
                boundaryLatticeOf(ballParameters(), size), options, [&](PrintStage at, double) {
                    seen = seen || at == stage;
                    return at != stage;
                });
            ASSERT_TRUE(cancelled) << cancelled.error();
            EXPECT_TRUE(seen) << size << " " << printStageText(stage);
            EXPECT_FALSE(*cancelled) << size << " " << printStageText(stage);
        }
}

// The strips of the mesh are shaped side by side: the mesh is the same
// whatever the number of threads, and the same again.
TEST(PrintPipeline, TheMeshIsTheSameWithAnyNumberOfThreads) {
    struct ThreadsBack {
        ~ThreadsBack() { setCalculationThreads(0); }
    } back;
    const BoundaryLattice lattice = boundaryLatticeOf(juliaParameters(), 112);
    PrintOptions options;
    options.triangleBudget = 30000;
    std::vector<PrintMesh> meshes;
    for (int threads : {1, 3, 3}) {
        setCalculationThreads(threads);
        meshes.push_back(built(lattice, options).mesh);
    }
    ASSERT_FALSE(meshes[0].triangles.empty());
    EXPECT_LE(meshes[0].triangles.size(), 30000u);
    for (const PrintMesh& mesh : meshes) {
        EXPECT_EQ(meshes[0].positions, mesh.positions);
        EXPECT_EQ(meshes[0].triangles, mesh.triangles);
    }
}

// Nothing inside: an empty mesh, which its caller writes and says, as the
// boundary mesh without print options always was.
TEST(PrintPipeline, AnEmptyLatticeGivesAnEmptyMesh) {
    ViewParameters nothing = ballParameters();
    nothing.cr = 0.0;  // a ball of radius 0
    PrintOptions print;
    print.printSize = 80.0;
    const PrintResult result = built(boundaryLatticeOf(nothing, 8), print);
    EXPECT_TRUE(result.mesh.triangles.empty());
    EXPECT_TRUE(result.mesh.positions.empty());
    EXPECT_EQ(0u, result.figures.triangles);
    EXPECT_EQ(0u, result.figures.piecesKept);
    EXPECT_FALSE(result.placement);
}

}  // namespace
}  // namespace velmora
