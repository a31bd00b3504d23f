// Reading back the PLY text the export writes: its header and body lines.
#pragma once

#include <sstream>
#include <string>
#include <vector>

namespace velmora::testing {

struct PlyText {
    std::vector<std::string> header;  // up to and including "end_header"
    std::vector<std::string> body;
};

inline PlyText splitPly(const std::string& text) {
    PlyText ply;
    std::istringstream stream(text);
    std::string line;
    bool inHeader = true;
    while (std::getline(stream, line)) {
        (inHeader ? ply.header : ply.body).push_back(line);
        if (line == "end_header") inHeader = false;
    }
    return ply;
}

}  // namespace velmora::testing
