/*
 * Maps a number to a colour byte in three stages: scale and offset in double, truncation to 64
 * bits, then the fold. Input that cannot be truncated becomes -2^63, whose low nine bits are zero,
 * so it folds to 0.
 */
#include "shading/color_rule.h"

#include <cmath>
#include <limits>

namespace velmora {

namespace {

constexpr std::int64_t kInvalidColorValue = std::numeric_limits<std::int64_t>::min();
// 2^63: the bounds of the 64-bit range are -2^63 and 2^63 - 1.
constexpr double kTwoPow63 = 9223372036854775808.0;

}  // namespace

std::int64_t truncateColorValue(double v) {
    // Every v in [-2^63, 2^63) truncates into range; NaN fails the test.
    if (!(v >= -kTwoPow63 && v < kTwoPow63)) return kInvalidColorValue;
    return static_cast<std::int64_t>(v);
}

std::uint8_t foldColorChannel(std::int64_t n) {
    const std::uint64_t bits = static_cast<std::uint64_t>(n);
    // For n = 300 bit 8 is set and low is 44, giving 211; for n = -1 low is 255, giving 0.
    const std::uint64_t low = bits & 255u;
    return static_cast<std::uint8_t>((bits & 256u) != 0 ? 255u - low : low);
}

std::uint8_t colorChannel(double input, int offset, int scale) {
    // Both ints are widened first, so the product cannot overflow int.
    const double v = static_cast<double>(scale) * input + static_cast<double>(offset);
    return foldColorChannel(truncateColorValue(v));
}

std::array<std::uint8_t, 3> colorRuleBytes(const double input[3],
                                           const ColorRuleSettings& settings) {
    const int* offset = settings.colorOffset;
    const int* scale = settings.colorScale;
    return {colorChannel(input[0], offset[0], scale[0]),
            colorChannel(input[1], offset[1], scale[1]),
            colorChannel(input[2], offset[2], scale[2])};
}

}  // namespace velmora
