/*
 * Slices of samples are packed into one array of runs, and lineEnds_ marks where each line's runs
 * stop, so that line (i, j) is found from its number i × (N + 1) + j. That holds only if slices
 * are added in order from 0 and each line is closed once, an empty one too. The fillSlice() calls
 * turn runs back into samples, while the counts work on the runs without unpacking them.
 */
#include "mesh/lattice_runs.h"

#include <algorithm>

namespace velmora {

LatticeRuns::LatticeRuns(int size) : size_(size) {
    lineEnds_.reserve(static_cast<std::size_t>(samples() * samples()));
}

// Samples 0 1 1 0 1 give the runs [1, 3) and [4, 5). An end can reach N + 1, which still fits 16
// bits with N below 65535.
void LatticeRuns::addLine(const std::uint8_t* line) {
    const std::int64_t n = samples();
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

void LatticeRuns::addSlice(std::span<const std::uint8_t> inside) {
    const std::int64_t n = samples();
    for (std::int64_t j = 0; j < n; ++j) addLine(inside.data() + j * n);
}

void LatticeRuns::addSlice(const BoundarySlice& slice) {
    const std::int64_t n = samples();
    for (std::int64_t j = 0; j < n; ++j) {
        switch (slice.rows[j]) {
            case BoundaryRow::outside:
                closeLine();
                break;
            case BoundaryRow::inside:
                addRun({0, static_cast<std::uint16_t>(n)});
                closeLine();
                break;
            case BoundaryRow::mixed:
                addLine(slice.inside.data() + j * n);
                break;
        }
    }
}

namespace {

std::uint64_t insideOf(std::span<const SampleRun> line) {
    std::uint64_t count = 0;
    for (const SampleRun& run : line) count += run.end - run.begin;
    return count;
}

// The samples inside in one line and not in the other.
std::uint64_t differing(std::span<const SampleRun> a, std::span<const SampleRun> b) {
    std::uint64_t common = 0;
    for (std::size_t m = 0, n = 0; m < a.size() && n < b.size();) {
        const int begin = std::max(a[m].begin, b[n].begin);
        const int end = std::min(a[m].end, b[n].end);
        if (end > begin) common += static_cast<std::uint64_t>(end - begin);
        // The run that ends first can meet nothing further on in the other line, so it is the one
        // to pass.
        a[m].end < b[n].end ? ++m : ++n;
    }
    // For [0, 5) and [3, 8) the common part is 2, so 5 + 5 − 4 = 6 samples differ: 0 to 2 and 5 to
    // 7.
    return insideOf(a) + insideOf(b) - 2 * common;
}

}  // namespace

std::vector<std::uint64_t> LatticeRuns::boundaryFacesOfRows() const {
    const std::int64_t n = samples();
    std::vector<std::uint64_t> faces(static_cast<std::size_t>(n), 0);
    if (lines() < static_cast<std::size_t>(n * n)) return faces;
    const std::span<const SampleRun> none;
    for (std::int64_t i = 0; i < n; ++i)
        for (std::int64_t j = 0; j < n; ++j) {
            const std::span<const SampleRun> here = line(i, j);
            // The two faces per run are its ends along k. A lone inside sample away from the
            // border gives row j five faces (two ends, one towards j + 1, one towards each of i −
            // 1 and i + 1) and row j − 1 the sixth.
            faces[j] += 2 * here.size() + differing(here, i + 1 < n ? line(i + 1, j) : none) +
                        differing(here, j + 1 < n ? line(i, j + 1) : none);
        }
    return faces;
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

void LatticeRuns::fillSlice(std::int64_t i, BoundarySlice& slice) const {
    const std::int64_t n = samples();
    slice.resize(n);
    for (std::int64_t j = 0; j < n; ++j) {
        const std::span<const SampleRun> runs = line(i, j);
        if (runs.empty()) {
            slice.rows[j] = BoundaryRow::outside;
        } else if (runs.size() == 1 && runs[0].begin == 0 && runs[0].end == n) {
            slice.rows[j] = BoundaryRow::inside;
        } else {
            // Only a mixed row has its bytes written here, so a reader has to go by rows[j] first.
            slice.rows[j] = BoundaryRow::mixed;
            const auto row = slice.inside.begin() + j * n;
            std::fill(row, row + n, std::uint8_t{0});
            for (const SampleRun& run : runs)
                std::fill(row + run.begin, row + run.end, std::uint8_t{1});
        }
    }
}

}  // namespace velmora
