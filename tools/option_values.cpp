/*
 * Turns the text of an option's value into a number, a picture size or a mode, or into a message
 * that names what is wrong. The numeric readers share one order: test the characters, convert,
 * then check the limits, so a malformed text and a number out of bounds get different messages.
 * Nothing is kept between calls.
 */
#include "tools/option_values.h"

#include <charconv>
#include <optional>

#include "fractal/boundary_mesh.h"
#include "fractal/geometry_memory.h"

namespace velmora {

namespace {

std::string quoted(std::string_view text) {
    std::string result(1, '\'');
    result += text;
    result += '\'';
    return result;
}

bool allDigits(std::string_view text) {
    if (text.empty()) return false;
    for (const char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// Digits only; nothing when the text is no plain number or exceeds an int.
std::optional<int> readPlainNumber(std::string_view text) {
    // from_chars alone would read "12abc" as 12 and accept a minus sign. After the digit test,
    // overflow is the one error left for it to report.
    if (!allDigits(text)) return std::nullopt;
    int value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc{}) return std::nullopt;
    return value;
}

bool isNegativeNumber(std::string_view text) {
    return text.size() > 1 && text.front() == '-' && allDigits(text.substr(1));
}

}  // namespace

Expected<int> readMeshSize(std::string_view text) {
    // Comes before the digit test, which would call "-5" not a whole number. "-" and "-5x" fall
    // through to that message.
    if (isNegativeNumber(text))
        return fail("mesh size must be 0 or more, not " + std::string(text));
    if (!allDigits(text)) return fail("mesh size " + quoted(text) + " is not a whole number");
    // The text is known to be digits here, so an empty result means that the number exceeds an
    // int.
    const std::optional<int> meshSize = readPlainNumber(text);
    if (!meshSize) return fail("mesh size " + std::string(text) + " is too large");
    if (!meshSizeFitsMemory(*meshSize))
        return fail(meshTooLargeMessage(*meshSize, kMeshOptionAdvice));
    return *meshSize;
}

Expected<int> readBoundarySize(std::string_view text) {
    if (!allDigits(text))
        return fail("boundary mesh size " + quoted(text) + " is not a whole number");
    const std::optional<int> size = readPlainNumber(text);
    if (!size) return fail("boundary mesh size " + std::string(text) + " is too large");
    if (Status usable = checkBoundaryLatticeSize(*size); !usable) return fail(usable.error());
    return *size;
}

Expected<PictureSize> readPictureSize(std::string_view text) {
    // Splits at the first 'x': "800x600x2" leaves "600x2" as the height and "x600" an empty width,
    // and the digit test refuses both.
    const std::size_t cross = text.find('x');
    const std::string shapeError = "picture size " + quoted(text) + " is not WIDTHxHEIGHT";
    if (cross == std::string_view::npos) return fail(shapeError);
    const std::string_view widthText = text.substr(0, cross);
    const std::string_view heightText = text.substr(cross + 1);
    if (!allDigits(widthText) || !allDigits(heightText)) return fail(shapeError);
    const std::optional<int> width = readPlainNumber(widthText);
    const std::optional<int> height = readPlainNumber(heightText);
    // A side too large for an int arrives empty and counts as out of range, so it gets the same
    // message as one just past the limit.
    const auto inRange = [](std::optional<int> side) {
        return side && *side >= kMinPictureSide && *side <= kMaxPictureSide;
    };
    if (!inRange(width) || !inRange(height))
        return fail("picture width and height must be " + std::to_string(kMinPictureSide) + " to " +
                    std::to_string(kMaxPictureSide) + ", not " + std::string(text));
    return PictureSize{*width, *height};
}

Expected<PictureMode> readPictureMode(std::string_view text) {
    if (text == "cloud") return PictureMode::cloud;
    if (text == "surface") return PictureMode::surface;
    return fail("mode " + quoted(text) + " is neither 'cloud' nor 'surface'");
}

}  // namespace velmora
