#include "export/ply_text.h"

#include <array>
#include <cstdint>

#include "common/c_locale_text.h"
#include "render/color_rule.h"

namespace velmora {

namespace {

// Nine significant digits bring every float back to the same bits.
constexpr int kFloatDigits = 9;

void appendFloat(std::string& text, float value) {
    text += formatGeneral(static_cast<double>(value), kFloatDigits);
}

}  // namespace

void appendPlyPreamble(std::string& text, std::string_view comment) {
    text += "ply\nformat ascii 1.0\ncomment ";
    text += comment;
    text += '\n';
}

void appendPlyElement(std::string& text, std::string_view name, std::size_t count) {
    text += "element ";
    text += name;
    text += ' ';
    text += formatDecimal(static_cast<long long>(count));
    text += '\n';
}

void appendVertexProperties(std::string& text) {
    for (const char* name : {"x", "y", "z", "nx", "ny", "nz"}) {
        text += "property float ";
        text += name;
        text += '\n';
    }
    for (const char* name : {"red", "green", "blue"}) {
        text += "property uchar ";
        text += name;
        text += '\n';
    }
}

void appendPlyEndHeader(std::string& text) { text += "end_header\n"; }

void appendVertexLine(std::string& text, const float position[3], const float normal[3],
                      const double colorInput[3], const ViewParameters& parameters) {
    for (int axis = 0; axis < 3; ++axis) {
        appendFloat(text, position[axis]);
        text += ' ';
    }
    for (int axis = 0; axis < 3; ++axis) {
        appendFloat(text, normal[axis]);
        text += ' ';
    }
    const std::array<std::uint8_t, 3> color =
        colorRuleBytes(colorInput, parameters.colorOffset, parameters.colorScale);
    text += formatDecimal(color[0]);
    text += ' ';
    text += formatDecimal(color[1]);
    text += ' ';
    text += formatDecimal(color[2]);
    text += '\n';
}

}  // namespace velmora
