// The formula table's own facts: numbers, maps and menu items, and the
// columns that must agree with each formula's step.
#include "fractal/formulas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string_view>

#include "fractal/formula_step.h"
#include "fractal/iteration.h"

namespace velmora {
namespace {

TEST(Formulas, AreNumberedFromZeroInTableOrder) {
    for (std::size_t row = 0; row < kFormulas.size(); ++row) {
        const int number = static_cast<int>(row);
        ASSERT_NE(formulaOf(number), nullptr) << number;
        EXPECT_EQ(formulaOf(number)->number, number);
    }
    EXPECT_EQ(formulaOf(-1), nullptr);
    EXPECT_EQ(formulaOf(static_cast<int>(kFormulas.size())), nullptr);
    EXPECT_FALSE(iteratesMap(0));
    EXPECT_FALSE(iteratesMap(static_cast<int>(kFormulas.size())));
    EXPECT_EQ(formulaOf(0)->power, std::nullopt);
}

// One map, name, menu text and command each.
TEST(Formulas, EachRowHasAMapANameAndAMenuItemOfItsOwn) {
    std::set<FormulaMap> maps;
    std::set<std::string_view> names, menuTexts;
    std::set<int> commands;
    for (const Formula& formula : kFormulas) {
        SCOPED_TRACE(formula.name);
        EXPECT_TRUE(maps.insert(formula.map).second);
        EXPECT_EQ(&formulaWithMap(formula.map), &formula);
        EXPECT_TRUE(names.insert(formula.name).second);
        ASSERT_NE(formula.menuText, nullptr);
        EXPECT_TRUE(menuTexts.insert(formula.menuText).second);
        EXPECT_TRUE(commands.insert(formula.menuCommand).second);
    }
}

// One step from z = 0.5 with c = 0 gives 0.5 to the formula's power: the
// power column belongs to the map the number iterates.
TEST(Formulas, PowerIsThatOfTheIteratedMap) {
    for (const Formula& formula : kFormulas) {
        if (!iterates(formula)) continue;
        IterationSetup setup;
        setup.formula = formula.number;
        setup.maxIterations = 1;
        setup.juliaMode = 1;
        const SampleIteration step = iterateSample(setup, 0.5, 0.0, 0.0, Quat{});
        ASSERT_EQ(step.iterations, 1) << formula.number;
        ASSERT_TRUE(formula.power) << formula.number;
        EXPECT_EQ(step.z.r, std::pow(0.5, *formula.power)) << formula.number;
    }
}

// Whether a step multiplies two quaternions, followed through the step.
struct StepTrace {
    bool multiplies = false;
};

struct TracingArithmetic {
    static constexpr StepTrace square(StepTrace q) { return q; }
    static constexpr StepTrace multiply(StepTrace, StepTrace) { return {true}; }
    static constexpr StepTrace add(StepTrace a, StepTrace b) {
        return {a.multiplies || b.multiplies};
    }
};

// The vector kernels leave a ±0 component out only for a step built of
// squares and sums: a product of two quaternions would carry it into the
// others (and the sign of a zero with it).
TEST(Formulas, DropAZeroComponentOnlyWhereTheStepNeverMultipliesTwoQuaternions) {
    for (const Formula& formula : kFormulas) {
        const bool multiplies = withFormula(
            formula.number,
            [](auto row) {
                constexpr FormulaMap kMap = kFormulas[decltype(row)::value].map;
                return formulaStep<kMap, TracingArithmetic>(StepTrace{}, StepTrace{}).multiplies;
            },
            [] { return true; });
        if (formula.dropsZeroComponent) {
            EXPECT_FALSE(multiplies) << formula.name;
        }
    }
}

}  // namespace
}  // namespace velmora
