// The 45 lines of the parameter file, in file order: which field each line
// holds. Writer and reader both walk this one table.
#pragma once

#include <array>
#include <type_traits>
#include <variant>

#include "fractal/view_state.h"
#include "params/parameter_file.h"

namespace velmora {

struct ParameterLine {
    // A plain field, or an array of three with the element in `element`.
    using Member =
        std::variant<int ViewParameters::*, float ViewParameters::*, double ViewParameters::*,
                     int (ViewParameters::*)[3], float (ViewParameters::*)[3]>;
    Member member;
    int element = 0;
};

extern const std::array<ParameterLine, kParameterLines> kParameterLineTable;

// Calls visit with a reference (int&, float& or double&, const for a const
// parameter set) to the field the line holds.
template <class Parameters, class Visitor>
void visitLineField(Parameters& parameters, const ParameterLine& line, Visitor&& visit) {
    std::visit(
        [&](auto member) {
            auto& field = parameters.*member;
            if constexpr (std::is_array_v<std::remove_reference_t<decltype(field)>>)
                visit(field[line.element]);
            else
                visit(field);
        },
        line.member);
}

}  // namespace velmora
