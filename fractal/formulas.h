// The four formulas a view can iterate, one row each: the number the view
// and the parameter file hold, the map it stands for, the power of that map
// (which the smoothed escape count of the height map divides by) and its
// name.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace velmora {

enum class FormulaMap {
    sphere,  // no iteration: inside the sphere of radius² cAbsSum
    square,  // z = z² + c
    cube,    // z = z³ + c
    fourth,  // z = z⁴ + c
};

struct Formula {
    int number;
    FormulaMap map;
    std::optional<double> power;  // none for the sphere, which is not iterated
    std::string_view name;
};

inline constexpr std::array<Formula, 4> kFormulas = {{
    {0, FormulaMap::sphere, std::nullopt, "Sphere"},
    {1, FormulaMap::square, 2.0, "z=z^2+c"},
    {2, FormulaMap::cube, 3.0, "z=z^3+c"},
    {3, FormulaMap::fourth, 4.0, "z=z^4+c"},
}};

// The row of a formula number; nothing for a number no formula has.
constexpr const Formula* formulaOf(int number) {
    for (const Formula& formula : kFormulas)
        if (formula.number == number) return &formula;
    return nullptr;
}

// True for the formulas that iterate a map (all but the sphere).
constexpr bool iteratesMap(int number) {
    const Formula* formula = formulaOf(number);
    return formula && formula->map != FormulaMap::sphere;
}

}  // namespace velmora
