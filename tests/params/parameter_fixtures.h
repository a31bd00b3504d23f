// Parameter sets and file texts shared by the parameter file tests.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "fractal/view_state.h"

namespace velmora::test {

// The 45 lines the default parameters write.
std::vector<std::string> defaultLines();

// A parameter set in which every field the file holds has a value of its own,
// so a field on the wrong line shows; distinctLines() is what it writes.
ViewParameters distinctParameters();
std::vector<std::string> distinctLines();

// The lines joined, each followed by lineEnd.
std::string joinLines(const std::vector<std::string>& lines, std::string_view lineEnd = "\r\n");

// Expects every field of the two sets to be equal, by name.
void expectSameParameters(const ViewParameters& expected, const ViewParameters& actual);

}  // namespace velmora::test
