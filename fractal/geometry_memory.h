// What the geometry of a mesh size costs, and whether this machine can hold
// it. The height-map arrays grow with the square of the mesh size; a size
// whose arrays do not fit is refused before anything is replaced.
#pragma once

#include <cstdint>
#include <string>

namespace velmora {

enum class GeometryStatus { ok, outOfMemory };

// Bytes of the seven height-map arrays for a mesh size (0 for sizes below 0).
std::uint64_t meshArrayBytes(int meshSize);

// The most bytes the height-map arrays may take: half the physical memory,
// and no more than the process's own limits leave (RLIMIT_AS, RLIMIT_DATA
// and its cgroup's memory.max, each less what is already in use).
std::uint64_t meshMemoryBudget();

// True when the arrays of this mesh size fit the budget.
bool meshSizeFitsMemory(int meshSize);

// "Mesh size N needs ... MiB for its surface, more than the ... MiB this
// computer can give it. ..."; when the budget allowed the size and the
// allocation failed all the same, a message that says so instead.
std::string meshTooLargeMessage(int meshSize);

// The same ending in the advice of where the size came from, for a size not
// typed into the dialog's field: velmora-render's --mesh.
std::string meshTooLargeMessage(int meshSize, const char* advice);
inline constexpr char kMeshOptionAdvice[] = "Please give a smaller --mesh.";

}  // namespace velmora
