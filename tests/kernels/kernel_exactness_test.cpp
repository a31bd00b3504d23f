// Every classification kernel, with any number of worker threads, gives the
// points, the height map and the view's working values of the scalar
// reference to the bit, over a table of ordinary and degenerate parameters.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "fractal/calculation.h"
#include "fractal/formulas.h"
#include "fractal/sampling.h"
#include "fractal/surface.h"
#include "fractal/worker_pool.h"
#include "kernels/classify_kernel.h"

namespace velmora {
namespace {

// The tests also use it negated, which flips only the sign bit. The bitwise comparisons below tell
// the two apart, although as a number neither equals even itself.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// apply runs on two fresh views in each calculate call, and again for every thread count, so it
// must set the same values each time it is called.
struct ParameterSet {
    std::string name;
    std::function<void(ViewState&)> apply;
};

// Formulas crossed with the Julia mode come first, then edge cases that each change a few fields
// of an otherwise default view. The name serves only the failure trace.
std::vector<ParameterSet> parameterSets() {
    std::vector<ParameterSet> sets;
    // The lambda copies the formula number and the Julia flag, because it runs long after both
    // loops have ended.
    for (const Formula& row : kFormulas)
        for (int julia = 0; julia <= 1; ++julia)
            sets.push_back(
                {"formula" + std::to_string(row.number) + "julia" + std::to_string(julia),
                 [formula = row.number, julia](ViewState& v) {
                     v.formula = formula;
                     v.juliaMode = julia;
                     v.meshSize = 37;
                 }});
    // A parameter of -0.0 equals 0.0 in every numeric comparison and differs only in its sign bit,
    // so a kernel that loses the sign can be caught only by comparing bits.
    const std::vector<ParameterSet> edges{
        {"defaults", [](ViewState&) {}},
        {"sphere", [](ViewState& v) { v.formula = 0, v.juliaMode = 1, v.cr = 1.5; }},
        {"ckNegativeZero", [](ViewState& v) { v.ck = -0.0; }},
        {"ckNegativeZeroCubeQuartic", [](ViewState& v) { v.ck = -0.0, v.formula = 3; }},
        {"ckNonzero", [](ViewState& v) { v.ck = 0.21, v.formula = 1; }},
        {"ckNonzeroQuartic", [](ViewState& v) { v.ck = -0.1, v.formula = 3, v.juliaMode = 1; }},
        {"ckNonzeroCubic", [](ViewState& v) { v.ck = 0.05, v.formula = 2; }},
        {"magnificationZero", [](ViewState& v) { v.magnification = 0; }},
        {"magnificationTiny", [](ViewState& v) { v.magnification = 1e-30, v.formula = 2; }},
        {"widthZero", [](ViewState& v) { v.imageWidth = 0; }},
        {"heightZero", [](ViewState& v) { v.imageHeight = 0; }},
        {"maxIterationsZero", [](ViewState& v) { v.maxIterations = 0; }},
        {"maxIterationsOne", [](ViewState& v) { v.maxIterations = 1; }},
        {"maxIterationsNegative", [](ViewState& v) { v.maxIterations = -3; }},
        {"maxIterationsMany", [](ViewState& v) { v.maxIterations = 60, v.meshSize = 24; }},
        {"formula7", [](ViewState& v) { v.formula = 7; }},
        {"formulaNegative", [](ViewState& v) { v.formula = -1; }},
        {"meshZero", [](ViewState& v) { v.meshSize = 0; }},
        {"meshOne", [](ViewState& v) { v.meshSize = 1; }},
        {"meshTwo", [](ViewState& v) { v.meshSize = 2; }},
        {"meshThree", [](ViewState& v) { v.meshSize = 3; }},
        {"meshOdd", [](ViewState& v) { v.meshSize = 71; }},
        {"meshNegative", [](ViewState& v) { v.meshSize = -4; }},
        {"juliaNaN", [](ViewState& v) { v.juliaMode = 1, v.cr = kNaN; }},
        {"juliaInfinite", [](ViewState& v) { v.juliaMode = 1, v.ci = kInf, v.formula = 2; }},
        {"ckNaN", [](ViewState& v) { v.ck = kNaN; }},
        {"ckInfinite", [](ViewState& v) { v.ck = -kInf, v.formula = 3; }},
        {"magnificationNaN", [](ViewState& v) { v.magnification = kNaN; }},
        {"magnificationInfinite", [](ViewState& v) { v.magnification = kInf; }},
        {"surfaceModeDuringScan", [](ViewState& v) { v.surfacePlotMode = 1, v.formula = 2; }},
        {"towerRelief", [](ViewState& v) { v.surfaceType = 3, v.juliaMode = 1; }},
        {"towerReliefCloudMode", [](ViewState& v) { v.surfaceType = 3, v.surfacePlotMode = 0; }},
        {"flatRelief", [](ViewState& v) { v.surfaceType = 0, v.formula = 3; }},
        {"sineRelief", [](ViewState& v) { v.surfaceType = 1, v.formula = 0; }},
        {"waveRelief", [](ViewState& v) { v.surfaceType = 2, v.formula = 2, v.juliaMode = 1; }},
        {"unknownRelief", [](ViewState& v) { v.surfaceType = 9; }},
        {"highlightsBelow", [](ViewState& v) { v.highlightsOnTop = 0; }},
        // NaNs of either sign meeting in the height sums, and a factor that
        // makes the processor's own NaN.
        {"reliefAndIterateNaN",
         [](ViewState& v) { v.sFactor01 = kNaN, v.juliaMode = 1, v.cr = -kNaN; }},
        {"escapeFactorNaN", [](ViewState& v) { v.sFactor02 = -kNaN, v.surfaceType = 2; }},
        {"escapeFactorInfinite", [](ViewState& v) { v.sFactor02 = kInf, v.surfaceType = 1; }},
        // Julia constants without a third component: the height map iterates
        // complex numbers, NaNs of either sign included.
        {"planeJulia", [](ViewState& v) { v.juliaMode = 1, v.cj = -0.0, v.formula = 3; }},
        {"planeJuliaNaN",
         [](ViewState& v) { v.juliaMode = 1, v.cj = 0, v.cr = -kNaN, v.ci = kNaN; }},
    };
    sets.insert(sets.end(), edges.begin(), edges.end());
    return sets;
}

// The bits of everything a calculation or a height map leaves in the view.
struct Outcome {
    // Compared in order, so several threads must deliver their points in the same sequence as one.
    std::vector<Point3f> points;
    // The 27 working values of the scan's view, then the 27 of the height map's view: a difference
    // at index 27 or above belongs to the height map.
    std::vector<std::uint64_t> state;
    // Empty when the height map's view has no mesh.
    std::vector<float> mesh;
};

// Stores a number as its bit pattern, so that equal NaNs compare equal and zeros of different sign
// do not: 0.0 becomes 0, while -0.0 becomes 0x8000000000000000.
template <typename T>
void appendBits(std::vector<std::uint64_t>& bits, T value) {
    // bit_cast accepts only types of equal size, so a value of neither 8 nor 4 bytes fails to
    // compile instead of being cut short. Four-byte patterns are widened with zero bits.
    if constexpr (sizeof(T) == 8)
        bits.push_back(std::bit_cast<std::uint64_t>(value));
    else
        bits.push_back(std::bit_cast<std::uint32_t>(value));
}

// Flattens the fields in a fixed order: 3 floats, 6 doubles, 3 quaternions of 4 doubles and 6
// ints, 27 entries in all. A field added here also shifts where the height map's half of
// Outcome::state begins.
std::vector<std::uint64_t> workingValues(const ViewState& v) {
    std::vector<std::uint64_t> bits;
    for (float f : {v.curX, v.curY, v.curZ}) appendBits(bits, f);
    for (double d : {v.sampleX, v.sampleY, v.sampleZ, v.cAbsSum, v.towerSum, v.power})
        appendBits(bits, d);
    for (const Quat& q : {v.iterZ, v.iterZPrev, v.iterC})
        for (double d : {q.r, q.i, q.j, q.k}) appendBits(bits, d);
    for (int n :
         {v.iterations, v.vertexCountRun, v.totalVertices, v.sliceIndex, v.gridN, v.isCalculating})
        appendBits(bits, n);
    return bits;
}

// Joins the mesh arrays end to end, meshNodeCount floats from each, so one byte comparison covers
// them all.
std::vector<float> meshValues(const ViewState& v) {
    std::vector<float> values;
    // Checked before the arrays are read. Two views without a mesh then compare as equal, and a
    // mesh on one side only shows as a difference in size.
    if (!hasMesh(v)) return values;
    for (const MeshArray* array : meshArraysOf(v))
        values.insert(values.end(), array->get(), array->get() + v.meshNodeCount);
    return values;
}

// Runs the whole scan in one view and the height map in another, both from the same parameters,
// with whatever kernel and thread count are set at the time of the call.
Outcome calculate(const ParameterSet& set) {
    ViewState view;
    set.apply(view);
    // A carried iterZPrev shows whether the working values are handed on.
    view.iterZPrev = {0.5, -0.25, 0.125, 2};
    startQuaternionCalculation(view);
    setupGridFrame(view);
    while (view.isCalculating) advanceScan(view);
    // The points are copied out because the view, a local, is gone when the outcome is compared.
    Outcome outcome{view.vertices->toVector(), workingValues(view), {}};
    // A fresh view keeps what the scan left behind out of the height map's working values.
    ViewState surface;
    set.apply(surface);
    // Other numbers than the scan's, so a value carried through here cannot be mistaken for the
    // one set above.
    surface.iterZPrev = {-1, 2, -3, 4};
    generateSurface(surface);
    outcome.mesh = meshValues(surface);
    const std::vector<std::uint64_t> surfaceState = workingValues(surface);
    // Appended after the scan's values, so both halves are checked by one comparison.
    outcome.state.insert(outcome.state.end(), surfaceState.begin(), surfaceState.end());
    return outcome;
}

// Compares memory, not numbers: == would reject identical NaNs and accept 0.0 for -0.0.
template <typename T>
bool sameBytes(const std::vector<T>& a, const std::vector<T>& b) {
    // The size check keeps memcmp from reading past the shorter vector. Empty vectors skip memcmp,
    // since their data pointer may be null.
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

// The kernel and the thread count are global settings, so TearDown puts back the automatic
// choices, also after a failed ASSERT has left the test early.
class KernelExactness : public ::testing::TestWithParam<KernelKind> {
protected:
    void TearDown() override {
        forceKernel(std::nullopt);
        setCalculationThreads(0);
    }
};

// For the scalar kernel this tests the threading alone, as its one-thread run repeats the
// reference.
TEST_P(KernelExactness, EveryParameterSetMatchesTheScalarReferenceWithAnyThreadCount) {
    if (!kernelAvailable(GetParam())) GTEST_SKIP() << "this processor lacks the kernel";
    for (const ParameterSet& set : parameterSets()) {
        // The previous round left the tested kernel in force, so the scalar one must be set again
        // before each reference. Were this to fail unnoticed, a kernel would be compared with
        // itself.
        ASSERT_TRUE(forceKernel(KernelKind::scalar));
        setCalculationThreads(1);
        const Outcome reference = calculate(set);
        ASSERT_TRUE(forceKernel(GetParam()));
        for (int threads : {1, 2, 7}) {
            setCalculationThreads(threads);
            const Outcome outcome = calculate(set);
            SCOPED_TRACE(set.name + " with " + std::to_string(threads) + " threads");
            // sameBytes yields only true or false, so the sizes are printed to tell a missing
            // point from a differing one.
            EXPECT_TRUE(sameBytes(outcome.points, reference.points))
                << outcome.points.size() << " points, reference " << reference.points.size();
            // The state already holds integers, so plain equality is exact here and a failure
            // prints the values.
            EXPECT_EQ(outcome.state, reference.state);
            EXPECT_TRUE(sameBytes(outcome.mesh, reference.mesh));
        }
    }
}

// The kernel's name becomes part of the test's name, so it has to be unique and made of characters
// GoogleTest allows there.
INSTANTIATE_TEST_SUITE_P(AllKernels, KernelExactness,
                         ::testing::Values(KernelKind::scalar, KernelKind::portable,
                                           KernelKind::sse2, KernelKind::avx2, KernelKind::avx512),
                         [](const auto& info) { return std::string(kernelName(info.param)); });

// Meshes of the size the viewer offers, every formula, Julia on and off.
TEST(KernelExactnessLarge, BestKernelMatchesTheScalarReferenceAtMesh160) {
    for (const Formula& row : kFormulas) {
        const int formula = row.number;
        for (int julia = 0; julia <= 1; ++julia) {
            // The name stays empty because calculate never reads it; the trace below is built from
            // the loop variables.
            const ParameterSet set{"", [=](ViewState& v) {
                                       v.formula = formula, v.juliaMode = julia, v.meshSize = 160;
                                   }};
            forceKernel(KernelKind::scalar);
            setCalculationThreads(1);
            const Outcome reference = calculate(set);
            // Gives the choice back to the program, so the kernel compared is the one it picks by
            // itself on this processor.
            forceKernel(std::nullopt);
            setCalculationThreads(2);
            const Outcome outcome = calculate(set);
            SCOPED_TRACE("formula " + std::to_string(formula) + " julia " + std::to_string(julia));
            EXPECT_TRUE(sameBytes(outcome.points, reference.points));
            EXPECT_EQ(outcome.state, reference.state);
            EXPECT_TRUE(sameBytes(outcome.mesh, reference.mesh));
        }
    }
    // This test has no fixture to clean up after it. The kernel is already automatic from the last
    // round, which leaves the thread count.
    setCalculationThreads(0);
}

TEST(KernelChoice, NamesRoundTripAndUnavailableKernelsAreRefused) {
    for (KernelKind kind : {KernelKind::scalar, KernelKind::portable, KernelKind::sse2,
                            KernelKind::avx2, KernelKind::avx512})
        EXPECT_EQ(kernelFromName(kernelName(kind)), kind);
    EXPECT_EQ(kernelFromName("avx1024"), std::nullopt);
    EXPECT_TRUE(kernelAvailable(KernelKind::scalar));
    EXPECT_TRUE(kernelAvailable(KernelKind::portable));
    // Whether these exist depends on the processor, so the test asks only that forceKernel and
    // kernelAvailable agree, and that an accepted kernel becomes the active one.
    for (KernelKind kind : {KernelKind::sse2, KernelKind::avx2, KernelKind::avx512}) {
        EXPECT_EQ(forceKernel(kind), kernelAvailable(kind));
        if (kernelAvailable(kind)) {
            EXPECT_EQ(activeKernel(), kind);
        }
    }
    // The loop may have left a vector kernel forced, which would carry over to later tests in the
    // same process.
    forceKernel(std::nullopt);
}

}  // namespace
}  // namespace velmora
