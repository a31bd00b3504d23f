// One array holding the elements of several in order: a table put together
// at compile time from rows written out and rows made from another table.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>

namespace velmora {

template <typename T, std::size_t... kSizes>
constexpr std::array<T, (kSizes + ...)> joinedArrays(const std::array<T, kSizes>&... parts) {
    std::array<T, (kSizes + ...)> all{};
    auto at = all.begin();
    ((at = std::copy(parts.begin(), parts.end(), at)), ...);
    return all;
}

}  // namespace velmora
