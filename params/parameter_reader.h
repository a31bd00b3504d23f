// The parameter reader's parts that the file loading shares.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "fractal/view_state.h"

namespace velmora {

// Reads all 45 lines into the parameters, or changes nothing. Returns the
// number of lines found when the text holds fewer than 45.
std::optional<int> applyParameterLines(std::string_view bytes, ViewParameters& parameters);

// The refusal of a short file; fileName may be empty.
std::string missingLinesMessage(const std::string& fileName, int linesFound);

}  // namespace velmora
