// A lattice's classification kept as runs: for each line of samples (i, j)
// along k, the stretches [begin, end) of inside samples in order. A line of
// the fractal holds a few runs, so the whole lattice fits in memory that
// grows with N² rather than N³, and any slice can be handed out again
// without classifying it a second time.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "mesh/boundary_slices.h"

namespace velmora {

struct SampleRun {
    std::uint16_t begin = 0;  // first inside sample
    std::uint16_t end = 0;    // one past the last
};

class LatticeRuns {
public:
    // A lattice of size N (samples 0 … N along each axis), N below 65535.
    explicit LatticeRuns(int size);

    int size() const { return size_; }
    std::int64_t samples() const { return static_cast<std::int64_t>(size_) + 1; }

    // Appends slice i (slices come in order 0 … N) from inside[j × (N + 1) + k].
    void addSlice(std::span<const std::uint8_t> inside);
    // The same from a source's slice: a row alike throughout is no run or
    // one run over the whole line.
    void addSlice(const BoundarySlice& slice);
    // Appends one run to the line being filled, then closes lines in order.
    void addRun(SampleRun run) { runs_.push_back(run); }
    void closeLine() { lineEnds_.push_back(runs_.size()); }

    std::size_t lines() const { return lineEnds_.size(); }
    std::uint64_t runCount() const { return runs_.size(); }
    // Number of the first run of line (i, j).
    std::uint64_t firstRun(std::int64_t i, std::int64_t j) const {
        const std::size_t line = static_cast<std::size_t>(i * samples() + j);
        return line == 0 ? 0 : lineEnds_[line - 1];
    }
    std::span<const SampleRun> line(std::int64_t i, std::int64_t j) const {
        const std::uint64_t first = firstRun(i, j);
        const std::uint64_t end = lineEnds_[static_cast<std::size_t>(i * samples() + j)];
        return {runs_.data() + first, runs_.data() + end};
    }
    const SampleRun& run(std::uint64_t n) const { return runs_[n]; }

    // Inside samples in all.
    std::uint64_t insideSamples() const;

    // For each row j of samples (lines (i, j) for every i), about how much
    // of the boundary passes it: the faces between an inside and an
    // outside sample, with the lattice's outside counted as outside, along
    // its lines and towards the lines at i + 1 and at j + 1.
    std::vector<std::uint64_t> boundaryFacesOfRows() const;

    // Bytes held.
    std::uint64_t bytes() const {
        return runs_.capacity() * sizeof(SampleRun) + lineEnds_.capacity() * sizeof(std::uint64_t);
    }

    // Fills inside[j × (N + 1) + k] for slice i.
    void fillSlice(std::int64_t i, std::vector<std::uint8_t>& inside) const;
    // The same as a source's slice: a line without runs is an outside row,
    // one run over the whole line an inside row, the others mixed.
    void fillSlice(std::int64_t i, BoundarySlice& slice) const;

private:
    void addLine(const std::uint8_t* line);

    int size_;
    std::vector<SampleRun> runs_;
    std::vector<std::uint64_t> lineEnds_;  // one past each line's last run
};

// The slices of the runs, for the mesh builder.
class RunSlices : public BoundarySliceSource {
public:
    explicit RunSlices(const LatticeRuns& runs) : runs_(runs) {}
    void slice(std::int64_t i, BoundarySlice& slice) override { runs_.fillSlice(i, slice); }

private:
    const LatticeRuns& runs_;
};

}  // namespace velmora
