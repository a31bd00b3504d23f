#include "fractal/geometry_memory.h"

#include <unistd.h>

#include <cstdio>
#include <limits>

namespace velmora {

namespace {
constexpr std::uint64_t kMeshArrays = 7;
constexpr double kMiB = 1024.0 * 1024.0;
}  // namespace

std::uint64_t meshArrayBytes(int meshSize) {
    if (meshSize < 0) return 0;
    constexpr std::uint64_t kBytesPerNode = kMeshArrays * sizeof(float);
    constexpr std::uint64_t kMost = std::numeric_limits<std::uint64_t>::max();
    const std::uint64_t side = static_cast<std::uint64_t>(meshSize) + 1;
    if (side > kMost / kBytesPerNode / side) return kMost;  // beyond any memory
    return kBytesPerNode * side * side;
}

std::uint64_t meshMemoryBudget() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) return std::uint64_t{1} << 30;
    return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize) / 2;
}

bool meshSizeFitsMemory(int meshSize) { return meshArrayBytes(meshSize) <= meshMemoryBudget(); }

std::string meshTooLargeMessage(int meshSize) {
    char text[200];
    std::snprintf(text, sizeof text,
                  "Mesh size %d needs %.0f MiB for its surface, more than the %.0f MiB this "
                  "computer can give it. Please enter a smaller mesh size.",
                  meshSize, static_cast<double>(meshArrayBytes(meshSize)) / kMiB,
                  static_cast<double>(meshMemoryBudget()) / kMiB);
    return text;
}

}  // namespace velmora
