#include "mesh/lattice_runs.h"

#include <algorithm>

namespace velmora {

LatticeRuns::LatticeRuns(int size) : size_(size) {
    lineEnds_.reserve(static_cast<std::size_t>(samples() * samples()));
}

void LatticeRuns::addSlice(std::span<const std::uint8_t> inside) {
    const std::int64_t n = samples();
    for (std::int64_t j = 0; j < n; ++j) {
        const std::uint8_t* line = inside.data() + j * n;
        std::int64_t k = 0;
        while (k < n) {
            while (k < n && line[k] == 0) ++k;
            if (k == n) break;
            const std::int64_t begin = k;
            while (k < n && line[k] != 0) ++k;
            runs_.push_back({static_cast<std::uint16_t>(begin), static_cast<std::uint16_t>(k)});
        }
        closeLine();
    }
}

std::uint64_t LatticeRuns::insideSamples() const {
    std::uint64_t count = 0;
    for (const SampleRun& run : runs_) count += run.end - run.begin;
    return count;
}

void LatticeRuns::fillSlice(std::int64_t i, std::vector<std::uint8_t>& inside) const {
    const std::int64_t n = samples();
    inside.assign(static_cast<std::size_t>(n * n), 0);
    for (std::int64_t j = 0; j < n; ++j)
        for (const SampleRun& run : line(i, j))
            std::fill(inside.begin() + j * n + run.begin, inside.begin() + j * n + run.end,
                      std::uint8_t{1});
}

}  // namespace velmora
