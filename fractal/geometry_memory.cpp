/*
 * Works out the bytes a surface mesh needs and compares them with what the process may still take.
 * The budget is the smallest of half the physical memory, the room under the soft address-space
 * and data limits, and the room in the control group. A source without a limit yields the largest
 * 64-bit value and so drops out of the minimum. The figures are read afresh on every call.
 */
#include "fractal/geometry_memory.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <limits>
#include <string>

namespace velmora {

namespace {
constexpr std::uint64_t kMeshArrays = 7;
constexpr double kMiB = 1024.0 * 1024.0;
constexpr std::uint64_t kNoLimit = std::numeric_limits<std::uint64_t>::max();

std::uint64_t pageBytes() {
    const long size = sysconf(_SC_PAGESIZE);
    return size > 0 ? static_cast<std::uint64_t>(size) : 4096;
}

// Half the physical memory: the rest is left to the system and the others.
std::uint64_t halfThePhysicalMemory() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    // Where the system can't tell its page count, the budget starts from 1 GiB.
    if (pages <= 0) return std::uint64_t{1} << 30;
    return static_cast<std::uint64_t>(pages) * pageBytes() / 2;
}

// What is left under a limit once the given use is taken off.
std::uint64_t leftUnder(std::uint64_t limit, std::uint64_t used) {
    // Passed on unchanged, because subtracting would turn "no limit" into a finite one. Below, a
    // use above the limit gives 0 instead of wrapping round, as with limit 100 and used 130.
    if (limit == kNoLimit) return kNoLimit;
    return limit > used ? limit - used : 0;
}

std::uint64_t softLimit(int resource) {
    rlimit limit{};
    if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return kNoLimit;
    return static_cast<std::uint64_t>(limit.rlim_cur);
}

// The process's address space and data segment now, from /proc/self/statm.
struct ProcessSize {
    std::uint64_t addressSpace = 0;
    std::uint64_t data = 0;
};

ProcessSize processSize() {
    std::ifstream statm("/proc/self/statm");
    std::uint64_t size = 0, resident = 0, shared = 0, text = 0, library = 0, data = 0;
    // The fields count pages and must be read in this order to reach data, the sixth. If the file
    // can't be opened they all stay 0, and nothing is taken off the limits.
    statm >> size >> resident >> shared >> text >> library >> data;
    return {size * pageBytes(), data * pageBytes()};
}

std::uint64_t readNumber(const std::string& path) {
    std::ifstream file(path);
    std::string text;
    file >> text;
    // A file that can't be opened leaves text empty, so a missing memory.max counts as no limit.
    if (text.empty() || text == "max") return kNoLimit;
    try {
        return std::stoull(text);
    } catch (...) {
        return kNoLimit;
    }
}

// What the process's cgroup (version 2) still allows.
std::uint64_t leftInControlGroup() {
    std::ifstream membership("/proc/self/cgroup");
    std::string line;
    while (std::getline(membership, line)) {
        if (!line.starts_with("0::")) continue;
        const std::string folder = "/sys/fs/cgroup" + line.substr(3);
        return leftUnder(readNumber(folder + "/memory.max"),
                         readNumber(folder + "/memory.current"));
    }
    return kNoLimit;
}

}  // namespace

std::uint64_t meshArrayBytes(int meshSize) {
    if (meshSize < 0) return 0;
    constexpr std::uint64_t kBytesPerNode = kMeshArrays * sizeof(float);
    constexpr std::uint64_t kMost = std::numeric_limits<std::uint64_t>::max();
    const std::uint64_t side = static_cast<std::uint64_t>(meshSize) + 1;
    // Divides instead of multiplying, so that the test itself can't overflow. Mesh size 1023 has
    // side 1024 and passes, needing 28 × 1024 × 1024 bytes, which is 28 MiB.
    if (side > kMost / kBytesPerNode / side) return kMost;  // beyond any memory
    return kBytesPerNode * side * side;
}

std::uint64_t meshMemoryBudget() {
    const ProcessSize size = processSize();
    std::uint64_t budget = halfThePhysicalMemory();
    budget = std::min(budget, leftUnder(softLimit(RLIMIT_AS), size.addressSpace));
    budget = std::min(budget, leftUnder(softLimit(RLIMIT_DATA), size.data));
    return std::min(budget, leftInControlGroup());
}

bool meshSizeFitsMemory(int meshSize) { return meshArrayBytes(meshSize) <= meshMemoryBudget(); }

std::string meshTooLargeMessage(int meshSize) {
    return meshTooLargeMessage(meshSize, "Please enter a smaller mesh size.");
}

// Reads the budget again, so it can differ from the one an earlier check saw; the wording follows
// the new figure.
std::string meshTooLargeMessage(int meshSize, const char* advice) {
    const std::uint64_t needed = meshArrayBytes(meshSize);
    const std::uint64_t budget = meshMemoryBudget();
    char text[240];
    if (needed > budget) {
        std::snprintf(text, sizeof text,
                      "Mesh size %d needs %.0f MiB for its surface, more than the %.0f MiB this "
                      "computer can give it. %s",
                      meshSize, static_cast<double>(needed) / kMiB,
                      static_cast<double>(budget) / kMiB, advice);
    } else {
        // The budget allowed it, but the allocation itself failed.
        std::snprintf(text, sizeof text,
                      "Mesh size %d needs %.0f MiB for its surface, and this computer could not "
                      "give it that much memory. %s",
                      meshSize, static_cast<double>(needed) / kMiB, advice);
    }
    return text;
}

}  // namespace velmora
