// Splits file bytes into lines the way the C runtime's line reading does on
// a text-mode file: CR LF reads as one "\n", and each read takes at most a
// fixed number of characters.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// Characters one read of a parameter line takes at most, its "\n" included.
inline constexpr std::size_t kLineReadLimit = 198;

// Reads up to maxLines lines from bytes. Each line is the text up to and
// including the next "\n" (a CR LF pair becomes that "\n"; a lone CR stays),
// cut after kLineReadLimit characters; the rest of a longer line is read as
// the next line. A last line without "\n" still counts.
std::vector<std::string> readTextModeLines(std::string_view bytes, std::size_t maxLines);

// Bytes that maxLines reads can consume at most: a read of kLineReadLimit
// characters ending in a CR LF takes one byte more, and one byte beyond
// tells whether a final CR is followed by LF.
constexpr std::size_t textModeBytesNeeded(std::size_t maxLines) {
    return maxLines * (kLineReadLimit + 1) + 1;
}

}  // namespace velmora
