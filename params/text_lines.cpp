#include "params/text_lines.h"

namespace velmora {

namespace {

// Reads one line starting at `at` and moves `at` past the bytes consumed.
std::string readOneLine(std::string_view bytes, std::size_t& at) {
    std::string line;
    while (line.size() < kLineReadLimit && at < bytes.size()) {
        const bool crLf = bytes[at] == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n';
        const char c = crLf ? '\n' : bytes[at];
        at += crLf ? 2 : 1;
        line.push_back(c);
        if (c == '\n') break;
    }
    return line;
}

}  // namespace

std::vector<std::string> readTextModeLines(std::string_view bytes, std::size_t maxLines) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (lines.size() < maxLines && at < bytes.size()) lines.push_back(readOneLine(bytes, at));
    return lines;
}

}  // namespace velmora
