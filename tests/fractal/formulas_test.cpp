#include "fractal/formulas.h"

#include <gtest/gtest.h>

#include <cmath>

#include "fractal/iteration.h"

namespace velmora {
namespace {

TEST(Formulas, AreNumberedZeroToThreeInOrder) {
    for (int number = 0; number < 4; ++number) {
        ASSERT_NE(formulaOf(number), nullptr) << number;
        EXPECT_EQ(formulaOf(number)->number, number);
    }
    EXPECT_EQ(formulaOf(-1), nullptr);
    EXPECT_EQ(formulaOf(4), nullptr);
    EXPECT_FALSE(iteratesMap(0));
    EXPECT_FALSE(iteratesMap(4));
    EXPECT_EQ(formulaOf(0)->power, std::nullopt);
}

// One step from z = 0.5 with c = 0 gives 0.5 to the formula's power: the
// power column belongs to the map the number iterates.
TEST(Formulas, PowerIsThatOfTheIteratedMap) {
    for (int number = 1; number < 4; ++number) {
        IterationSetup setup;
        setup.formula = number;
        setup.maxIterations = 1;
        setup.juliaMode = 1;
        const SampleIteration step = iterateSample(setup, 0.5, 0.0, 0.0, Quat{});
        ASSERT_EQ(step.iterations, 1) << number;
        ASSERT_TRUE(formulaOf(number)->power) << number;
        EXPECT_EQ(step.z.r, std::pow(0.5, *formulaOf(number)->power)) << number;
    }
}

}  // namespace
}  // namespace velmora
