#include <charconv>
#include <cstddef>

#include "common/c_locale_text.h"
#include "params/parameter_file.h"
#include "params/parameter_lines.h"
#include "params/text_lines.h"

namespace velmora {

namespace {

constexpr int kRealDecimals = 6;
// Longest value text the reader takes back as one line: its "\n" must fit too.
constexpr std::size_t kLongestValueText = kLineReadLimit - 1;

std::string shortestRoundTrip(double value) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

std::string formatReal(double value) {
    std::string text = formatFixed(value, kRealDecimals);
    // "%f" of a value near 1e190 or beyond outgrows a line and would not
    // read back, so such a value is written in exponent form.
    if (text.size() > kLongestValueText) text = shortestRoundTrip(value);
    return text;
}

std::string formatValue(int value) { return formatDecimal(value); }
std::string formatValue(float value) { return formatReal(static_cast<double>(value)); }
std::string formatValue(double value) { return formatReal(value); }

}  // namespace

std::string writeParameters(const ViewParameters& parameters) {
    std::string text;
    for (const ParameterLine& line : kParameterLineTable) {
        visitLineField(parameters, line, [&](const auto& field) { text += formatValue(field); });
        text += "\r\n";
    }
    return text;
}

}  // namespace velmora
