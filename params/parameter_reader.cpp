#include "params/parameter_reader.h"

#include <cfloat>
#include <cmath>
#include <limits>

#include "common/c_locale_text.h"
#include "params/parameter_file.h"
#include "params/parameter_lines.h"
#include "params/text_lines.h"

namespace velmora {

namespace {

// The float nearest to value as IEEE rounding gives it, without the
// undefined conversion of an out-of-range double.
float nearestFloat(double value) {
    // FLT_MAX plus half its ulp: from here on the nearest float is infinite.
    constexpr double kRoundsToInfinity = 0x1.ffffffp127;
    if (std::isnan(value) || std::fabs(value) <= FLT_MAX) return static_cast<float>(value);
    const float magnitude =
        std::fabs(value) < kRoundsToInfinity ? FLT_MAX : std::numeric_limits<float>::infinity();
    return std::signbit(value) ? -magnitude : magnitude;
}

// A line without a digit leaves an int field as it was.
void parseInto(int& field, std::string_view text) {
    if (const auto value = scanDecimalInt(text)) field = *value;
}
void parseInto(float& field, std::string_view text) {
    field = nearestFloat(parseLeadingDouble(text));
}
void parseInto(double& field, std::string_view text) { field = parseLeadingDouble(text); }

}  // namespace

std::optional<int> applyParameterLines(std::string_view bytes, ViewParameters& parameters) {
    const auto lines = readTextModeLines(bytes, kParameterLines);
    if (lines.size() < static_cast<std::size_t>(kParameterLines))
        return static_cast<int>(lines.size());

    ViewParameters staged = parameters;
    for (std::size_t index = 0; index < lines.size(); ++index) {
        const std::string_view text = lines[index];
        visitLineField(staged, kParameterLineTable[index],
                       [&](auto& field) { parseInto(field, text); });
    }
    parameters = staged;
    return std::nullopt;
}

std::string missingLinesMessage(const std::string& fileName, int linesFound) {
    std::string message = "The parameter file";
    if (!fileName.empty()) message += " \"" + fileName + "\"";
    message +=
        " has only " + formatDecimal(linesFound) + " of its " + formatDecimal(kParameterLines);
    return message + " lines.";
}

Status readParameters(std::string_view bytes, ViewParameters& parameters) {
    if (const auto linesFound = applyParameterLines(bytes, parameters))
        return fail(missingLinesMessage("", *linesFound));
    return {};
}

}  // namespace velmora
