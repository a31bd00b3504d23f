// The formulas a view can iterate, one row each: everything the program
// knows about a formula is in its row. The step of each map is written once,
// in fractal/formula_step_body.h, and code compiled for a formula reaches
// its row through withFormula there: a new formula is its row and its step.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <type_traits>

namespace velmora {

// The map a formula iterates. Code that treats maps apart switches on it
// without a default, so the compiler names every such place for a new map.
enum class FormulaMap {
    sphere,  // no iteration: inside the sphere of radius² cAbsSum
    square,  // z = z² + c
    cube,    // z = z³ + c
    fourth,  // z = z⁴ + c
};

struct Formula {
    // What the view and the parameter file hold.
    int number;
    FormulaMap map;
    // The power of the map, which the smoothed escape count of the height
    // map divides by; none for the sphere, which is not iterated. Every
    // iterated map is z^power + c: the box decision's escape bound relies
    // on |z^power| = |z|^power.
    std::optional<double> power;
    std::string_view name;
    // The item of the "Formula" menu: its text and its command number.
    const char* menuText;
    int menuCommand;
    // The step first keeps the iterate it starts from in iterZPrev.
    bool keepsPrevious;
    // With ck = ±0 every iterate's fourth component stays ±0 (or the
    // iterate's norm is NaN anyway), so the vector kernels may leave it out;
    // and so the third in the height map's plane when c's third is ±0 too.
    // Only for a step that never multiplies two quaternions (a test holds
    // the rows to that).
    bool dropsZeroComponent;
};

inline constexpr std::array<Formula, 4> kFormulas = {{
    {0, FormulaMap::sphere, std::nullopt, "Sphere", "00.) Sphere", 32796, false, false},
    {1, FormulaMap::square, 2.0, "z=z^2+c", "01,) z=z^2+c", 32785, false, true},
    {2, FormulaMap::cube, 3.0, "z=z^3+c", "02.) z=z^3+c", 32786, true, false},
    {3, FormulaMap::fourth, 4.0, "z=z^4+c", "03.) z=z^4+c", 32787, false, true},
}};

// The row of a formula number; nothing for a number no formula has.
constexpr const Formula* formulaOf(int number) {
    for (const Formula& formula : kFormulas)
        if (formula.number == number) return &formula;
    return nullptr;
}

// The row of a map (each map has one).
constexpr const Formula& formulaWithMap(FormulaMap map) {
    for (const Formula& formula : kFormulas)
        if (formula.map == map) return formula;
    return kFormulas[0];
}

// True for the formulas that iterate their map; the sphere only tests the
// sample.
constexpr bool iterates(const Formula& formula) { return formula.power.has_value(); }

// True for the numbers whose formula iterates a map (all but the sphere and
// numbers without a formula).
constexpr bool iteratesMap(int number) {
    const Formula* formula = formulaOf(number);
    return formula && iterates(*formula);
}

// True for the numbers whose formula keeps the previous iterate.
constexpr bool keepsPreviousIterate(int number) {
    const Formula* formula = formulaOf(number);
    return formula && formula->keepsPrevious;
}

// A row of kFormulas as a compile-time value.
template <std::size_t kRow>
using FormulaIndex = std::integral_constant<std::size_t, kRow>;

}  // namespace velmora
