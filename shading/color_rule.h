// The colour rule: squared coordinates become colours. Each channel maps
// v = scale × input + offset through a triangle wave of period 512, so a
// channel rises from 0 to 255, falls back to 0, rises again, and so on.
#pragma once

#include <array>
#include <cstdint>

#include "fractal/view_state.h"

namespace velmora {

// The channel of an integer line position n: n's low byte, mirrored when
// bit 8 (value 256) of its two's-complement form is set.
std::uint8_t foldColorChannel(std::int64_t n);

// v truncated toward zero to 64 bits; -2^63 when v is not finite or its
// truncation lies outside the 64-bit range.
std::int64_t truncateColorValue(double v);

// One channel: v = scale × input + offset in double precision, truncated and
// folded.
std::uint8_t colorChannel(double input, int offset, int scale);

// Red, green and blue for the three inputs with the settings' offsets and
// scales.
std::array<std::uint8_t, 3> colorRuleBytes(const double input[3],
                                           const ColorRuleSettings& settings);

}  // namespace velmora
