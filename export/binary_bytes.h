// Little-endian numbers appended to a byte string, as binary mesh files
// hold them.
#pragma once

#include <bit>
#include <cstdint>
#include <string>

#include "fractal/view_state.h"

namespace velmora {

inline void putU32(std::string& bytes, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<char>(value >> shift));
}

inline void putFloat(std::string& bytes, float value) {
    putU32(bytes, std::bit_cast<std::uint32_t>(value));
}

inline void putPoint(std::string& bytes, const Point3f& p) {
    putFloat(bytes, p.x);
    putFloat(bytes, p.y);
    putFloat(bytes, p.z);
}

}  // namespace velmora
