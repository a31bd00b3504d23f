// The boundary mesh is the same stream, byte for byte, whichever way it is
// made: the scalar reference (one sample at a time, every sample, one
// thread), each vector kernel, 1, 2 and 7 threads, whole boxes decided at
// once or every sample classified.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "fractal/cancellation.h"
#include "fractal/formulas.h"
#include "fractal/worker_pool.h"
#include "kernels/classify_kernel.h"
#include "mesh/boundary_mesh.h"
#include "mesh/sparse_slices.h"

namespace velmora {
namespace {

// FNV-1a over every vertex, every triangle's corners and positions, and
// the figures.
class HashingSink : public BoundaryMeshSink {
public:
    void vertex(const Point3f& position) override { add(&position, sizeof position); }
    void triangle(const std::array<std::uint32_t, 3>& corners,
                  const std::array<Point3f, 3>& positions) override {
        add(corners.data(), sizeof corners);
        add(positions.data(), sizeof positions);
    }
    void add(const void* bytes, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(bytes);
        for (std::size_t n = 0; n < size; ++n) hash = (hash ^ p[n]) * 1099511628211ull;
    }
    std::uint64_t hash = 1469598103934665603ull;
};

enum class Path { dense, sparse };

struct Way {
    KernelKind kernel;
    int threads;
    Path path;
};

std::string nameOf(const Way& way) {
    return std::string(kernelName(way.kernel)) + ", " + std::to_string(way.threads) + " threads, " +
           (way.path == Path::dense ? "dense" : "sparse");
}

// Restores the automatic kernel and thread count.
struct AutomaticChoices {
    ~AutomaticChoices() {
        forceKernel(std::nullopt);
        setCalculationThreads(0);
    }
};

std::uint64_t meshHash(const ViewParameters& parameters, int size, const Way& way) {
    const AutomaticChoices restore;
    forceKernel(way.kernel);
    setCalculationThreads(way.threads);
    const BoundaryLattice lattice = boundaryLatticeOf(parameters, size);
    HashingSink sink;
    DenseLatticeSlices dense(lattice);
    SparseLatticeSlices sparse(lattice);
    BoundarySliceSource& slices =
        way.path == Path::dense ? static_cast<BoundarySliceSource&>(dense) : sparse;
    const std::optional<BoundaryMeshFigures> figures = buildBoundaryMesh(lattice, slices, sink);
    EXPECT_TRUE(figures.has_value());
    if (figures) {
        sink.add(&figures->triangles, sizeof figures->triangles);
        sink.add(&figures->vertices, sizeof figures->vertices);
        sink.add(&figures->volume, sizeof figures->volume);
    }
    return sink.hash;
}

// Every kernel this processor runs, sparse on two threads; the default
// kernel on 1, 2 and 7 threads, both paths.
std::vector<Way> waysToCompare() {
    std::vector<Way> ways;
    for (KernelKind kind : {KernelKind::scalar, KernelKind::portable, KernelKind::sse2,
                            KernelKind::avx2, KernelKind::avx512})
        if (kernelAvailable(kind)) ways.push_back({kind, 2, Path::sparse});
    const KernelKind best = activeKernel();
    for (int threads : {1, 2, 7})
        for (Path path : {Path::dense, Path::sparse}) ways.push_back({best, threads, path});
    return ways;
}

struct ParameterCase {
    const char* name;
    void (*change)(ViewParameters&);
};

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInfinity = std::numeric_limits<double>::infinity();

const ParameterCase kParameterCases[] = {
    {"defaults", [](ViewParameters&) {}},
    {"Julia", [](ViewParameters& p) { p.juliaMode = 1, p.cr = -0.2, p.ci = 0.6, p.cj = 0.2; }},
    {"Julia z^4", [](ViewParameters& p) { p.juliaMode = 1, p.formula = 3, p.ci = 0.4; }},
    {"z^3 with ck", [](ViewParameters& p) { p.formula = 2, p.ck = 0.05; }},
    {"z^4", [](ViewParameters& p) { p.formula = 3; }},
    {"z^2 with ck", [](ViewParameters& p) { p.ck = -0.1; }},
    {"sphere", [](ViewParameters& p) { p.formula = 0; }},
    {"Julia ball",
     [](ViewParameters& p) { p.formula = 0, p.juliaMode = 1, p.cr = 0.5, p.ci = -0.3; }},
    {"no formula", [](ViewParameters& p) { p.formula = 7; }},
    {"limit 0", [](ViewParameters& p) { p.maxIterations = 0; }},
    {"limit 1", [](ViewParameters& p) { p.maxIterations = 1; }},
    {"limit 200", [](ViewParameters& p) { p.maxIterations = 200; }},
    {"NaN constant", [](ViewParameters& p) { p.juliaMode = 1, p.ci = kNaN; }},
    {"infinite constant", [](ViewParameters& p) { p.juliaMode = 1, p.cr = kInfinity; }},
    {"NaN ck", [](ViewParameters& p) { p.ck = kNaN; }},
    {"sphere, infinite constant",
     [](ViewParameters& p) { p.formula = 0, p.juliaMode = 1, p.cj = -kInfinity; }},
    {"magnification 0", [](ViewParameters& p) { p.magnification = 0; }},
    {"magnification NaN", [](ViewParameters& p) { p.magnification = kNaN; }},
    {"mirrored window", [](ViewParameters& p) { p.magnification = -1.2; }},
    {"width 0", [](ViewParameters& p) { p.imageWidth = 0; }},
    {"huge window", [](ViewParameters& p) { p.magnification = 1e-300; }},
};

class BoundaryPaths : public testing::TestWithParam<ParameterCase> {};

TEST_P(BoundaryPaths, EveryWayGivesTheReferenceBytes) {
    ViewParameters parameters;
    GetParam().change(parameters);
    for (int size : {2, 3, 17, 24}) {
        const std::uint64_t reference =
            meshHash(parameters, size, {KernelKind::scalar, 1, Path::dense});
        for (const Way& way : waysToCompare())
            EXPECT_EQ(meshHash(parameters, size, way), reference)
                << "size " << size << ", " << nameOf(way);
    }
}

INSTANTIATE_TEST_SUITE_P(ParameterSets, BoundaryPaths, testing::ValuesIn(kParameterCases),
                         [](const testing::TestParamInfo<ParameterCase>& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

// Every formula of the table, its Mandelbrot set and a Julia set.
class BoundaryPathsOfFormula : public testing::TestWithParam<int> {};

TEST_P(BoundaryPathsOfFormula, EveryWayGivesTheReferenceBytes) {
    for (int julia : {0, 1}) {
        ViewParameters parameters;
        parameters.formula = GetParam();
        parameters.juliaMode = julia;
        parameters.cr = -0.2, parameters.ci = 0.6, parameters.cj = 0.2;
        for (int size : {3, 17}) {
            const std::uint64_t reference =
                meshHash(parameters, size, {KernelKind::scalar, 1, Path::dense});
            for (const Way& way : waysToCompare())
                EXPECT_EQ(meshHash(parameters, size, way), reference)
                    << "julia " << julia << ", size " << size << ", " << nameOf(way);
        }
    }
}

std::vector<int> formulaNumbers() {
    std::vector<int> numbers;
    for (const Formula& formula : kFormulas) numbers.push_back(formula.number);
    return numbers;
}

INSTANTIATE_TEST_SUITE_P(EveryFormula, BoundaryPathsOfFormula, testing::ValuesIn(formulaNumbers()),
                         [](const testing::TestParamInfo<int>& info) {
                             return "formula" + std::to_string(info.param);
                         });

// Most of a lattice far from the surface is decided by boxes; a larger
// lattice, where the boxes are many, is still the reference.
TEST(BoundarySparse, ALargerLatticeIsTheDenseOneAndMostlyDecidedByBoxes) {
    const ViewParameters defaults;
    const BoundaryLattice lattice = boundaryLatticeOf(defaults, 96);
    HashingSink dense, sparse;
    DenseLatticeSlices denseSlices(lattice);
    SparseLatticeSlices sparseSlices(lattice);
    ASSERT_TRUE(buildBoundaryMesh(lattice, denseSlices, dense));
    ASSERT_TRUE(buildBoundaryMesh(lattice, sparseSlices, sparse));
    EXPECT_EQ(sparse.hash, dense.hash);
    EXPECT_EQ(sparseSlices.samplesGiven(), 97u * 97u * 97u);
    EXPECT_GT(sparseSlices.samplesDecidedByBoxes(), sparseSlices.samplesGiven() / 2);
}

// A limit no sample could reach in a lifetime: the cancel flag stops the
// mesh at the next slab, and nothing is made of the rest.
TEST(BoundarySparse, TheCancelFlagStopsAnEndlessLimit) {
    for (Path path : {Path::dense, Path::sparse}) {
        CancelFlag cancel{false};
        const CancelScope scope(&cancel);
        ViewParameters endless;
        endless.maxIterations = std::numeric_limits<int>::max();
        endless.magnification = 0.5;  // the first slices far outside the set
        const BoundaryLattice lattice = boundaryLatticeOf(endless, 40);
        HashingSink sink;
        DenseLatticeSlices dense(lattice);
        SparseLatticeSlices sparse(lattice);
        BoundarySliceSource& slices =
            path == Path::dense ? static_cast<BoundarySliceSource&>(dense) : sparse;
        int reports = 0;
        // The first slab holds the outside padding and the window's first
        // slice, which escapes at once; the flag is set after it.
        const auto result = buildBoundaryMesh(lattice, slices, sink, [&](double) {
            cancel = true;
            return ++reports < 1000;
        });
        EXPECT_FALSE(result.has_value());
        EXPECT_EQ(reports, 1);
    }
}

}  // namespace
}  // namespace velmora
