/*
 * Each test puts one sample point and a few parameters into a ViewState, runs the iteration on it,
 * and reads the results back from the same view: the step count, the last iterate and the one
 * before it, the sum of magnitudes and the tower sum. Parameters must therefore be in place before
 * the call. Most comparisons are exact, so a change in rounding or in the order of operations can
 * fail them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>

#include "fractal/iteration.h"
#include "fractal/quaternion.h"

namespace velmora {
namespace {

// With these units i·j = k but j·i = −k. The square is 0.25 − 0.25 = 0 in the real part and 2 ·
// 0.5 · 0.5 = 0.5 in i.
TEST(Quaternion, HamiltonProductIsNotCommutative) {
    EXPECT_EQ(quatMultiply({0, 1, 0, 0}, {0, 0, 1, 0}), (Quat{0, 0, 0, 1}));
    EXPECT_EQ(quatMultiply({0, 0, 1, 0}, {0, 1, 0, 0}), (Quat{0, 0, 0, -1}));
    EXPECT_EQ(quatSquare({0.5, 0.5, 0, 0}), (Quat{0, 0.5, 0, 0}));
    EXPECT_EQ(quatAdd({1, 2, 3, 4}, {0.5, -2, 1, -4}), (Quat{1.5, 0, 4, 0}));
}

// A view with the sample and the few parameters a case sets.
struct Sample {
    double x, y, z;
    // Cases fill these fields by position, so swapping two of the ints would still compile and
    // silently change what the cases mean.
    int formula;
    int maxIterations;
    int julia = 0;
    int surfaceMode = 0;
};

// Leaves cr, ci and cj at the view's defaults; Julia cases that need other values set them after
// this call.
void setSample(ViewState& view, const Sample& s) {
    view.sampleX = s.x;
    view.sampleY = s.y;
    view.sampleZ = s.z;
    view.formula = s.formula;
    view.maxIterations = s.maxIterations;
    view.juliaMode = s.julia;
    view.surfacePlotMode = s.surfaceMode;
    view.ck = 0.0;
}

TEST(IterateQuaternion, FirstStepOfEachFormula) {
    // Julia off: c is the sample, so one step gives z² + c (or z³ + c, z⁴ + c).
    struct Case {
        int formula;
        double x;
        Quat expected;
    } cases[] = {
        {1, 0.5, {0.75, 0, 0, 0}},
        {2, 0.5, {0.625, 0, 0, 0}},
        {3, 0.5, {0.5625, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        ViewState view;
        setSample(view, {c.x, 0, 0, c.formula, 1});
        iterateQuaternion(view);
        EXPECT_EQ(view.iterations, 1) << "formula " << c.formula;
        EXPECT_EQ(view.iterZ, c.expected) << "formula " << c.formula;
    }
}

// Powers of one quaternion commute, so the two operand orders can differ only in rounding; the
// exact comparison is what tells them apart.
TEST(IterateQuaternion, CubeMultipliesTheSquareOnTheRightByTheOldIterate) {
    ViewState view;
    setSample(view, {0.3, 0.4, 0.2, 2, 1, /*julia*/ 1});
    view.cr = 0.1;
    view.ci = view.cj = view.ck = 0.0;
    iterateQuaternion(view);
    const Quat z{0.3, 0.4, 0.2, 0.0};
    EXPECT_EQ(view.iterZPrev, z);
    EXPECT_EQ(view.iterZ, quatAdd(quatMultiply(quatSquare(z), z), Quat{0.1, 0, 0, 0}));
}

TEST(IterateQuaternion, IterationLimitsAndEscape) {
    // Inside means a count equal to the limit, which is why the sphere returns −3 for limit −3
    // while a map takes no step and returns 0. The bound is large: (1, 1, 1) goes to (0, 3, 3),
    // (−17, 1, 1), (288, −33, −33), and its real part is about 5.8e9 after five steps, yet it
    // takes a sixth.
    struct Case {
        const char* what;
        Sample sample;
        int iterations;
    } cases[] = {
        {"limit 0 counts as inside", {0.1, 0.1, 0.1, 1, 0}, 0},
        {"negative limit", {0.1, 0.1, 0.1, 3, -4}, 0},
        {"never escapes", {0.1, 0.1, 0.0, 1, 15}, 15},
        {"start beyond the bound", {1e12, 1e12, 0, 1, 15}, 0},
        {"escapes after six steps", {1.0, 1.0, 1.0, 1, 15}, 6},
        {"sphere outside", {1.5, 0.0, 0.0, 0, 15}, 0},
        {"sphere inside its own magnitudes", {0.6, 0.0, 0.0, 0, 15}, 15},
        {"sphere inside", {0.1, 0.1, 0.1, 0, 15}, 15},
        {"sphere with negative limit", {0.1, 0.1, 0.1, 0, -3}, -3},
        {"unknown formula", {0.1, 0.1, 0.1, 7, 15}, 0},
    };
    for (const Case& c : cases) {
        ViewState view;
        setSample(view, c.sample);
        iterateQuaternion(view);
        EXPECT_EQ(view.iterations, c.iterations) << c.what;
    }
}

TEST(IterateQuaternion, StartBeyondTheBoundKeepsTheStartingPoint) {
    ViewState view;
    setSample(view, {1e12, 1e12, 0, 2, 15});
    iterateQuaternion(view);
    EXPECT_EQ(view.iterZ, (Quat{1e12, 1e12, 0, 0}));
}

TEST(IterateQuaternion, SphereTestsTheSumOfTheConstantsMagnitudes) {
    // Julia mode: a ball whose squared radius is |cr| + |ci| + |cj| + |ck|.
    for (const auto& [x, iterations] : {std::pair{0.9, 0}, std::pair{0.8, 15}}) {
        ViewState view;
        setSample(view, {x, 0, 0, 0, 15, /*julia*/ 1});
        view.cr = 0.5;
        // The negative sign matters: magnitudes give 0.8, so 0.64 is inside and 0.81 outside,
        // while a signed sum of 0.2 would put both outside.
        view.ci = -0.3;
        view.cj = 0.0;
        iterateQuaternion(view);
        EXPECT_EQ(view.cAbsSum, 0.8);
        EXPECT_EQ(view.iterations, iterations) << x;
    }
}

TEST(IterateQuaternion, NotANumberCountsAsInside) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    ViewState sphere;
    setSample(sphere, {nan, 0, 0, 0, 15});
    iterateQuaternion(sphere);
    EXPECT_EQ(sphere.iterations, 15);

    ViewState map;
    setSample(map, {nan, 0, 0, 1, 15, 0, /*surface*/ 1});
    iterateQuaternion(map);
    EXPECT_EQ(map.iterations, 15);
    // A norm that is not a number counts as m = 1.1 in every tower step.
    double expected = 0.0;
    // Summed step by step because a single product with 15 could round differently.
    for (int i = 0; i < 15; ++i) expected -= std::fabs(std::log(1.1));
    EXPECT_EQ(map.towerSum, expected);
}

TEST(IterateQuaternion, TowerSumOnlyInSurfaceMode) {
    ViewState cloud;
    setSample(cloud, {0.1, 0.2, 0.0, 1, 15});
    iterateQuaternion(cloud);
    EXPECT_EQ(cloud.towerSum, 0.0);

    ViewState surface;
    setSample(surface, {0.1, 0.2, 0.0, 1, 15, 0, 1});
    iterateQuaternion(surface);
    EXPECT_LT(surface.towerSum, 0.0);

    ViewState sphere;
    setSample(sphere, {0.1, 0.2, 0.0, 0, 15, 0, 1});
    iterateQuaternion(sphere);
    EXPECT_EQ(sphere.towerSum, 0.0);
    EXPECT_EQ(sphere.iterZ, (Quat{0.1, 0.2, 0.0, 0.0}));
}

TEST(AccumulateTower, SmallNormsCountAsOnePointOne) {
    ViewState view;
    // Set by hand, since accumulateTower is called here without iterateQuaternion.
    view.cAbsSum = 1.0;
    view.towerSum = 0.0;
    view.iterZ = {0.01, 0.01, 0.0, 5.0};  // m = 0.0002, k takes no part
    accumulateTower(view);
    EXPECT_EQ(view.towerSum, -std::fabs(std::log(1.1)));

    // All three of |r|, |i|, |j| at least cAbsSum: no change.
    view.iterZ = {2.0, -2.0, 2.0, 0.0};
    // The sum is not reset, so an unchanged value shows that this call added nothing.
    accumulateTower(view);
    EXPECT_EQ(view.towerSum, -std::fabs(std::log(1.1)));
}

}  // namespace
}  // namespace velmora
