// Every formula of the table reaches every path that classifies samples:
// the scalar reference, each vector kernel (points, height-map nodes, the
// scan), the box decision of the boundary mesh and the height map's power.
// A path that leaves a formula out iterates nothing for it, or something
// else than the reference: the cases below fail for it.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "fractal/formulas.h"
#include "fractal/iteration.h"
#include "fractal/surface.h"
#include "kernels/classify_kernel.h"
#include "mesh/boundary_lattice.h"
#include "mesh/box_decision.h"

namespace velmora {

// A row as test names and failures show it.
void PrintTo(const Formula& formula, std::ostream* out) { *out << formula.name; }

namespace {

// The vector kernels this processor runs.
std::vector<const ClassifyKernel*> kernelsHere() {
    std::vector<const ClassifyKernel*> kernels;
    for (const ClassifyKernel* kernel :
         {portableKernel(), sse2Kernel(), avx2Kernel(), avx512Kernel()})
        if (kernel != nullptr && kernelAvailable(kernel->kind)) kernels.push_back(kernel);
    return kernels;
}

std::uint64_t bits(double v) { return std::bit_cast<std::uint64_t>(v); }

// Julia off and on, ck ±0 (where the kernels drop components) and not, c's
// third component 0 (the height map's plane of complex numbers) and not.
std::vector<IterationSetup> setupsOf(const Formula& formula) {
    std::vector<IterationSetup> setups;
    for (int julia : {0, 1})
        for (double ck : {0.0, -0.0, 0.05})
            for (double cj : {0.0, 0.3}) {
                IterationSetup setup;
                setup.formula = formula.number;
                setup.maxIterations = 12;
                setup.juliaMode = julia;
                setup.cr = -0.4, setup.ci = 0.3, setup.cj = cj, setup.ck = ck;
                setups.push_back(setup);
            }
    return setups;
}

// A grid over [−1.5, 1.5]³ with the axes' zeros on it.
std::vector<double> gridCoordinates() {
    std::vector<double> values;
    for (int n = -6; n <= 6; ++n) values.push_back(n * 0.25);
    return values;
}

class FormulaPaths : public testing::TestWithParam<Formula> {};

// One step from 0.5 with c = 0 gives 0.5 to the row's power (the sphere
// takes none, and 0.5 is outside its ball of radius 0).
TEST_P(FormulaPaths, KernelsStepAsTheScalarReference) {
    const Formula& formula = GetParam();
    IterationSetup setup;
    setup.formula = formula.number;
    setup.maxIterations = 1;
    setup.juliaMode = 1;
    const double expected = iterates(formula) ? std::pow(0.5, *formula.power) : 0.5;
    const int steps = iterates(formula) ? 1 : 0;
    const SampleIteration scalar = iterateSample(setup, 0.5, 0, 0, Quat{});
    EXPECT_EQ(scalar.iterations, steps);
    EXPECT_EQ(scalar.z.r, expected);
    const double ys[] = {0.0};
    for (const ClassifyKernel* kernel : kernelsHere()) {
        SCOPED_TRACE(kernelName(kernel->kind));
        NodeResult node;
        kernel->classifyNodes(setup, 0.5, ys, 1, &node);
        EXPECT_EQ(node.iterations, steps);
        EXPECT_EQ(node.zr, expected);
        EXPECT_EQ(node.zi, 0.0);
    }
}

TEST_P(FormulaPaths, KernelsClassifyPointsAndNodesAsTheScalarReference) {
    const std::vector<double> grid = gridCoordinates();
    for (const IterationSetup& setup : setupsOf(GetParam())) {
        SCOPED_TRACE("julia " + std::to_string(setup.juliaMode) + " ck " +
                     std::to_string(setup.ck) + " cj " + std::to_string(setup.cj));
        std::vector<double> xs, ys, zs;
        std::vector<std::uint8_t> reference;
        for (double x : grid)
            for (double y : grid)
                for (double z : grid) {
                    xs.push_back(x), ys.push_back(y), zs.push_back(z);
                    reference.push_back(insideAt(setup, x, y, z));
                }
        int inside = 0;
        for (std::uint8_t in : reference) inside += in;
        EXPECT_GT(inside, 0);
        EXPECT_LT(inside, static_cast<int>(reference.size()));
        const auto count = static_cast<std::int64_t>(xs.size());
        for (const ClassifyKernel* kernel : kernelsHere()) {
            SCOPED_TRACE(kernelName(kernel->kind));
            std::vector<std::uint8_t> classified(xs.size(), 2);
            kernel->classifyPoints(setup, xs.data(), ys.data(), zs.data(), count,
                                   classified.data());
            EXPECT_EQ(classified, reference);
            for (double x : grid) {
                std::vector<NodeResult> nodes(grid.size());
                kernel->classifyNodes(setup, x, grid.data(), static_cast<std::int64_t>(grid.size()),
                                      nodes.data());
                for (std::size_t n = 0; n < grid.size(); ++n) {
                    const SampleIteration scalar = iterateSample(setup, x, grid[n], 0, Quat{});
                    ASSERT_EQ(nodes[n].iterations, scalar.iterations) << x << ", " << grid[n];
                    ASSERT_EQ(bits(nodes[n].zr), bits(scalar.z.r)) << x << ", " << grid[n];
                    ASSERT_EQ(bits(nodes[n].zi), bits(scalar.z.i)) << x << ", " << grid[n];
                }
            }
        }
    }
}

TEST_P(FormulaPaths, KernelsScanLinesAsTheScalarReference) {
    IterationSetup setup;
    setup.formula = GetParam().number;
    const std::vector<float> fixed{-0.5f, 0.0f, 0.25f, 0.5f};
    SliceLines slice;
    slice.iteration = setup;
    slice.curX = -0.25f;
    slice.fixed = fixed.data();
    slice.lineCount = static_cast<std::int64_t>(fixed.size());
    slice.firstSample = 0;
    slice.lastSample = 40;
    slice.half = 20;
    slice.step = 0.06;
    // The scalar scan's points: where a line enters the set, the next
    // sample's position; where it leaves, this sample's.
    std::vector<std::vector<Point3f>> reference(fixed.size());
    for (std::size_t line = 0; line < fixed.size(); ++line) {
        bool before = false;
        const auto along = [&](std::int64_t k) {
            return static_cast<double>(k - slice.half) * slice.step;
        };
        for (std::int64_t k = slice.firstSample; k <= slice.lastSample; k += 2) {
            const bool now = insideAt(setup, slice.curX, fixed[line], along(k));
            if (now != before)
                reference[line].push_back(
                    {slice.curX, fixed[line], static_cast<float>(along(now ? k + 2 : k))});
            before = now;
        }
    }
    std::size_t points = 0;
    for (const auto& line : reference) points += line.size();
    EXPECT_GT(points, 0u);
    for (const ClassifyKernel* kernel : kernelsHere()) {
        SCOPED_TRACE(kernelName(kernel->kind));
        std::vector<LineResult> lines(fixed.size());
        kernel->scanLines(slice, 0, slice.lineCount, lines.data());
        for (std::size_t line = 0; line < fixed.size(); ++line)
            EXPECT_EQ(lines[line].points, reference[line]) << "line " << line;
    }
}

// Boxes near the origin stay inside for every formula (and the sphere), far
// ones escape; a decided box is decided as each of its samples.
TEST_P(FormulaPaths, BoxesAreDecidedAsTheirSamples) {
    IterationSetup setup;
    setup.formula = GetParam().number;
    setup.juliaMode = 1;
    setup.cr = 0.1, setup.ci = -0.05, setup.cj = 0.02, setup.ck = 0.0;
    const auto box = [](double x, double y, double z, double half) {
        return std::array<Interval, 3>{Interval{x - half, x + half}, Interval{y - half, y + half},
                                       Interval{z - half, z + half}};
    };
    const std::array<Interval, 3> near = box(0.02, -0.01, 0.01, 0.005);
    const std::array<Interval, 3> far = box(1.9, 1.7, 1.8, 0.01);
    EXPECT_EQ(decideBox(setup, near[0], near[1], near[2]), BoxDecision::inside);
    EXPECT_EQ(decideBox(setup, far[0], far[1], far[2]), BoxDecision::outside);
    std::mt19937_64 random(20250101);
    std::uniform_real_distribution<double> centre(-1.5, 1.5);
    int decided = 0;
    for (int n = 0; n < 300; ++n) {
        const std::array<Interval, 3> sides =
            box(centre(random), centre(random), centre(random), 0.03);
        const BoxDecision decision = decideBox(setup, sides[0], sides[1], sides[2]);
        if (decision == BoxDecision::undecided) continue;
        ++decided;
        for (int sample = 0; sample < 20; ++sample) {
            double at[3];
            for (int a = 0; a < 3; ++a)
                at[a] = std::uniform_real_distribution<double>(sides[a].lo, sides[a].hi)(random);
            ASSERT_EQ(insideAt(setup, at[0], at[1], at[2]), decision == BoxDecision::inside)
                << "box " << n << " sample " << sample;
        }
    }
    EXPECT_GT(decided, 0);
}

// iterZPrev takes the iterate before the last step where the row says so,
// and is left alone otherwise.
TEST_P(FormulaPaths, KeepThePreviousIterateWhereTheRowSaysSo) {
    const Formula& formula = GetParam();
    IterationSetup setup;
    setup.formula = formula.number;
    setup.maxIterations = 3;
    setup.juliaMode = 1;
    const Quat carried{9, 8, 7, 6};
    const SampleIteration three = iterateSample(setup, 0.3, 0.2, 0.1, carried);
    setup.maxIterations = 2;
    const SampleIteration two = iterateSample(setup, 0.3, 0.2, 0.1, carried);
    EXPECT_EQ(three.prev, formula.keepsPrevious ? two.z : carried);
}

// The smoothed escape count divides by the row's power; the sphere keeps
// the power there was.
TEST_P(FormulaPaths, HeightMapTakesThePowerOfTheRow) {
    const Formula& formula = GetParam();
    for (KernelKind kind : {KernelKind::scalar, activeKernel()}) {
        ASSERT_TRUE(forceKernel(kind));
        ViewState view;
        view.formula = formula.number;
        view.meshSize = 4;
        view.power = 7.0;
        generateSurface(view);
        EXPECT_EQ(view.power, formula.power.value_or(7.0)) << kernelName(kind);
    }
    forceKernel(std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(EveryFormula, FormulaPaths, testing::ValuesIn(kFormulas),
                         [](const auto& info) {
                             return "formula" + std::to_string(info.param.number);
                         });

// A number without a formula iterates nothing on any path: every count is
// 0 (outside), every iterate the starting point, no point stored.
TEST(FormulaPaths, NumbersWithoutAFormulaIterateNothingAnywhere) {
    for (int number : {-1, static_cast<int>(kFormulas.size()), 9}) {
        SCOPED_TRACE(number);
        IterationSetup setup;
        setup.formula = number;
        const Quat carried{1, 2, 3, 4};
        const SampleIteration scalar = iterateSample(setup, 0.1, 0.2, 0.0, carried);
        EXPECT_EQ(scalar.iterations, 0);
        EXPECT_EQ(scalar.z, (Quat{0.1, 0.2, 0.0, 0.0}));
        EXPECT_EQ(scalar.prev, carried);
        EXPECT_EQ(kernelFor(setup), nullptr);
        EXPECT_EQ(decideBox(setup, {-0.1, 0.1}, {-0.1, 0.1}, {-0.1, 0.1}), BoxDecision::outside);
        const double xs[] = {0.1, 0.0}, ys[] = {0.2, 0.0}, zs[] = {0.0, 0.0};
        const std::vector<float> fixed{0.0f};
        SliceLines slice;
        slice.iteration = setup;
        slice.fixed = fixed.data();
        slice.lineCount = 1;
        slice.lastSample = 10;
        slice.half = 5;
        slice.step = 0.1;
        for (const ClassifyKernel* kernel : kernelsHere()) {
            SCOPED_TRACE(kernelName(kernel->kind));
            std::uint8_t inside[2] = {7, 7};
            kernel->classifyPoints(setup, xs, ys, zs, 2, inside);
            EXPECT_EQ(inside[0], 0);
            EXPECT_EQ(inside[1], 0);
            NodeResult nodes[2];
            kernel->classifyNodes(setup, 0.1, ys, 2, nodes);
            for (int n = 0; n < 2; ++n) {
                EXPECT_EQ(nodes[n].iterations, 0);
                EXPECT_EQ(nodes[n].zr, 0.1);
                EXPECT_EQ(nodes[n].zi, ys[n]);
                EXPECT_EQ(nodes[n].escapeRoot, std::sqrt(0.1 * 0.1 + 2 * ys[n] * ys[n] + 2));
            }
            LineResult line;
            kernel->scanLines(slice, 0, 1, &line);
            EXPECT_TRUE(line.points.empty());
            EXPECT_EQ(line.lastInside, -1);
        }
    }
}

}  // namespace
}  // namespace velmora
