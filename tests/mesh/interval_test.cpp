// The intervals of a box hold the floating-point orbit of every point in
// it, and a box the intervals decide is decided as every sample in it is.
#include "mesh/interval.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "fractal/formula_step.h"
#include "fractal/quaternion.h"
#include "kernels/classify_kernel.h"
#include "mesh/boundary_lattice.h"
#include "mesh/box_decision.h"

namespace velmora {
namespace {

// One step of a formula as the definition writes it.
Quat stepOf(int formula, const Quat& z, const Quat& c) {
    if (formula == 1) return quatAdd(quatSquare(z), c);
    if (formula == 2) return quatAdd(quatMultiply(quatSquare(z), z), c);
    return quatAdd(quatSquare(quatSquare(z)), c);
}

// The box decision's step of a formula number: without the fourth
// component where the row drops it and ck is 0, as the decision takes it.
IntervalQuat intervalStep(int formula, double ck, const IntervalQuat& z, const IntervalQuat& c) {
    return withFormula(
        formula,
        [&]<std::size_t kRow>(FormulaIndex<kRow>) {
            constexpr Formula kFormula = kFormulas[kRow];
            if (kFormula.dropsZeroComponent && ck == 0)
                return formulaStep<kFormula.map, IntervalArithmeticWithoutK>(z, c);
            return formulaStep<kFormula.map, IntervalArithmetic>(z, c);
        },
        [&] { return z; });
}

bool holds(Interval a, double v) { return v >= a.lo && v <= a.hi; }

bool holds(const IntervalQuat& q, const Quat& z) {
    return holds(q.r, z.r) && holds(q.i, z.i) && holds(q.j, z.j) && holds(q.k, z.k);
}

struct BoxCase {
    int formula;
    bool julia;
    double centre[3];
    double halfWidth;
};

// Boxes inside, outside and across the sets' boundaries, small and large.
const BoxCase kBoxes[] = {
    {1, false, {-0.2, 0.1, 0.0}, 0.01},  {1, false, {-0.75, 0.0, 0.05}, 0.05},
    {1, false, {0.3, 0.5, -0.1}, 0.002}, {1, false, {-1.9, 0.0, 0.0}, 0.03},
    {1, false, {1.0, 1.0, 1.0}, 0.2},    {1, true, {0.1, -0.3, 0.2}, 0.05},
    {2, false, {0.2, 0.4, 0.1}, 0.01},   {2, true, {-0.5, 0.5, 0.0}, 0.1},
    {3, false, {-0.6, 0.3, 0.0}, 0.02},  {3, true, {0.7, 0.1, -0.2}, 0.004},
    {1, false, {0.0, 0.0, 0.0}, 1e-9},   {2, false, {-1.0, 0.3, 0.3}, 0.5},
};

IterationSetup setupOf(const BoxCase& box, int maxIterations) {
    IterationSetup setup;
    setup.formula = box.formula;
    setup.maxIterations = maxIterations;
    setup.juliaMode = box.julia;
    setup.cr = -0.4, setup.ci = 0.55, setup.cj = 0.1, setup.ck = 0.0;
    if (!box.julia) setup.ck = 0.02;
    return setup;
}

class BoxIntervals : public testing::TestWithParam<BoxCase> {};

// A fixed seed: random points of each box and its corners, every iterate
// until it escapes.
TEST_P(BoxIntervals, HoldEveryPointsOrbitAtEveryStep) {
    const BoxCase& box = GetParam();
    const IterationSetup setup = setupOf(box, 40);
    std::mt19937_64 random(20240611);
    Interval sides[3];
    for (int a = 0; a < 3; ++a)
        sides[a] = {box.centre[a] - box.halfWidth, box.centre[a] + box.halfWidth};
    const IntervalQuat start{sides[0], sides[1], sides[2], pointInterval(setup.ck)};
    const IntervalQuat c = box.julia
                               ? IntervalQuat{pointInterval(setup.cr), pointInterval(setup.ci),
                                              pointInterval(setup.cj), pointInterval(setup.ck)}
                               : start;
    for (int point = 0; point < 400; ++point) {
        double at[3];
        for (int a = 0; a < 3; ++a) {
            std::uniform_real_distribution<double> along(sides[a].lo, sides[a].hi);
            at[a] = point < 8 ? ((point >> a & 1) ? sides[a].hi : sides[a].lo) : along(random);
        }
        Quat z{at[0], at[1], at[2], setup.ck};
        const Quat pointC = box.julia ? Quat{setup.cr, setup.ci, setup.cj, setup.ck} : z;
        IntervalQuat box_z = start;
        for (int n = 0; n < setup.maxIterations; ++n) {
            ASSERT_TRUE(holds(box_z, z)) << "point " << point << " step " << n;
            const Interval norm = intervalNormSquared(box_z);
            if (!hasNaN(norm)) {
                ASSERT_TRUE(holds(norm, quatNormSquared(z)));
            }
            if (quatNormSquared(z) >= kEscapeBound) break;
            z = stepOf(box.formula, z, pointC);
            box_z = intervalStep(box.formula, setup.ck, box_z, c);
            if (hasNaN(box_z)) break;  // proves nothing from here on
        }
    }
}

// Whatever a box is decided, every point of it is, for limits from 1 to
// far beyond what is stepped through.
TEST_P(BoxIntervals, DecideAsEverySampleIsDecided) {
    const BoxCase& box = GetParam();
    std::mt19937_64 random(7);
    for (int limit : {1, 3, 15, 200, 100000}) {
        const IterationSetup setup = setupOf(box, limit);
        Interval sides[3];
        for (int a = 0; a < 3; ++a)
            sides[a] = {box.centre[a] - box.halfWidth, box.centre[a] + box.halfWidth};
        const BoxDecision decision = decideBox(setup, sides[0], sides[1], sides[2]);
        if (decision == BoxDecision::undecided) continue;
        for (int point = 0; point < 200; ++point) {
            double at[3];
            for (int a = 0; a < 3; ++a)
                at[a] = std::uniform_real_distribution<double>(sides[a].lo, sides[a].hi)(random);
            EXPECT_EQ(insideAt(setup, at[0], at[1], at[2]), decision == BoxDecision::inside)
                << "limit " << limit << " point " << point;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Boxes, BoxIntervals, testing::ValuesIn(kBoxes));

TEST(BoxDecision, SomeBoxesAreDecidedEachWay) {
    IterationSetup setup;  // z² + c from the sample, 15 steps
    EXPECT_EQ(decideBox(setup, {-0.3, -0.29}, {0.0, 0.01}, {0.0, 0.01}), BoxDecision::inside);
    EXPECT_EQ(decideBox(setup, {1.5, 1.51}, {1.0, 1.01}, {0.0, 0.01}), BoxDecision::outside);
    // Across the set's boundary: neither.
    EXPECT_EQ(decideBox(setup, {0.2, 0.3}, {0.0, 0.1}, {0.0, 0.1}), BoxDecision::undecided);
    // A limit beyond every step taken: inside only where the intervals
    // settle, near the attracting fixed point.
    setup.maxIterations = 2000000000;
    EXPECT_EQ(decideBox(setup, {-0.1, -0.09}, {0.0, 0.01}, {0.0, 0.01}), BoxDecision::inside);
}

// Where the rule itself leaves nothing to prove: a NaN norm never escapes,
// so nothing NaN or infinite is decided by intervals; limits of 0 or less
// make everything inside; an unknown formula makes everything outside.
TEST(BoxDecision, NaNAndInfinityAreLeftToTheSamples) {
    const double nan = std::nan(""), infinity = INFINITY;
    IterationSetup setup;
    EXPECT_EQ(decideBox(setup, {nan, nan}, {0, 1}, {0, 1}), BoxDecision::undecided);
    EXPECT_EQ(decideBox(setup, {-infinity, 0}, {0, 1}, {0, 1}), BoxDecision::undecided);
    setup.juliaMode = 1;
    setup.ci = nan;
    EXPECT_EQ(decideBox(setup, {5, 6}, {5, 6}, {5, 6}), BoxDecision::undecided);
    setup.maxIterations = 0;
    EXPECT_EQ(decideBox(setup, {nan, nan}, {0, 1}, {0, 1}), BoxDecision::inside);
    setup.maxIterations = 5;
    setup.formula = 9;
    EXPECT_EQ(decideBox(setup, {0, 1}, {0, 1}, {0, 1}), BoxDecision::outside);
}

// Boxes decided side by side, a batch of one to eight at a time, are
// decided as one by one, with the instructions of each kernel this
// processor runs: random boxes from far outside to deep inside, narrow and
// wide, some with NaN or infinite ends, for every formula number, both
// modes, ck 0 and not, and limits from 0 to beyond what is stepped. A fixed
// seed.
class BoxLanes : public testing::TestWithParam<KernelKind> {
protected:
    void SetUp() override {
        if (!forceKernel(GetParam())) GTEST_SKIP() << "not on this processor";
    }
    void TearDown() override { forceKernel(std::nullopt); }
};

TEST_P(BoxLanes, DecideBoxesSideBySideAsOneByOne) {
    std::mt19937_64 random(20270104);
    std::uniform_real_distribution<double> centre(-1.8, 1.8), exponent(-6, -0.3), unit(0, 1);
    const double odd[] = {std::nan(""), INFINITY, -INFINITY};
    int seen[3] = {};
    for (int formula : {0, 1, 2, 3, 9})
        for (int julia : {0, 1})
            for (double ck : {0.0, 0.02})
                for (int limit : {0, 1, 15, 200, 100000}) {
                    IterationSetup setup;
                    setup.formula = formula, setup.juliaMode = julia, setup.ck = ck;
                    setup.maxIterations = limit;
                    for (int batch = 0; batch < 30; ++batch) {
                        const int count = 1 + static_cast<int>(random() % kBoxesAtOnce);
                        SampleBox boxes[kBoxesAtOnce];
                        for (int b = 0; b < count; ++b) {
                            Interval* sides[3] = {&boxes[b].x, &boxes[b].y, &boxes[b].z};
                            for (Interval* side : sides) {
                                const double at = centre(random),
                                             half = std::pow(10.0, exponent(random));
                                *side = {at - half, at + half};
                            }
                            if (unit(random) < 0.05) boxes[b].y.hi = odd[random() % 3];
                        }
                        BoxDecision together[kBoxesAtOnce];
                        decideBoxes(setup, boxes, count, together);
                        for (int b = 0; b < count; ++b) {
                            const BoxDecision alone =
                                decideBox(setup, boxes[b].x, boxes[b].y, boxes[b].z);
                            ASSERT_EQ(together[b], alone)
                                << "formula " << formula << " julia " << julia << " ck " << ck
                                << " limit " << limit << " batch " << batch << " box " << b;
                            ++seen[static_cast<int>(alone)];
                        }
                    }
                }
    for (int decision : seen) EXPECT_GT(decision, 100);
}

INSTANTIATE_TEST_SUITE_P(AllKernels, BoxLanes,
                         testing::Values(KernelKind::portable, KernelKind::sse2, KernelKind::avx2,
                                         KernelKind::avx512),
                         [](const auto& info) { return std::string(kernelName(info.param)); });

}  // namespace
}  // namespace velmora
