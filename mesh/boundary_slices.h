// The lattice's classification slice by slice, as the boundary mesh takes
// it. A slice says for each of its rows whether the row is alike throughout,
// so that the mesh builder can pass over rows where nothing changes without
// reading their samples.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "mesh/boundary_lattice.h"

namespace velmora {

// What one row of a slice holds.
enum class BoundaryRow : std::uint8_t {
    outside,  // every sample of the row is outside
    inside,   // every sample of the row is inside
    mixed,    // the row's bytes tell each sample
};

// Slice i of a lattice of size N: row j holds the samples (i, j, k), k = 0
// … N. rows[j] says what row j holds; only a mixed row's bytes
// inside[j × (N + 1) + k] (1 inside, 0 outside) are written, those of a
// row alike throughout mean nothing. A wrapper that changes samples reads
// them with at() and marks a row it writes into as mixed (expandRow does
// both for a row alike throughout).
struct BoundarySlice {
    std::int64_t samples = 0;  // N + 1
    std::vector<BoundaryRow> rows;
    std::vector<std::uint8_t> inside;

    // Sized for N + 1 samples a side; the contents mean nothing yet.
    void resize(std::int64_t samplesPerSide);
    bool at(std::int64_t j, std::int64_t k) const {
        return rows[j] == BoundaryRow::mixed ? inside[j * samples + k] != 0
                                             : rows[j] == BoundaryRow::inside;
    }
    // Writes a row alike throughout into its bytes and marks it mixed.
    void expandRow(std::int64_t j);
    // Marks each row by its bytes: alike throughout or mixed.
    void summariseRows();
};

// Supplies the lattice's classification one slice at a time, i = 0 … N in
// that order: where a caller decides the slices another way or keeps only
// some inside samples. The vertices are still placed by the exact
// classification (insideAt).
class BoundarySliceSource {
public:
    virtual ~BoundarySliceSource() = default;
    virtual void slice(std::int64_t i, BoundarySlice& slice) = 0;
    // The same, with the caller's `alongside` run on one of the threads
    // while the slice is made, where the source makes it on several (the
    // lattice's sources do; by default it runs just before). `alongside`
    // must not touch the slice.
    virtual void sliceAlongside(std::int64_t i, BoundarySlice& slice,
                                const std::function<void()>& alongside) {
        alongside();
        this->slice(i, slice);
    }
};

// Every sample of every slice classified (classifyLatticeSlice).
class DenseLatticeSlices : public BoundarySliceSource {
public:
    explicit DenseLatticeSlices(const BoundaryLattice& lattice) : lattice_(lattice) {}
    void slice(std::int64_t i, BoundarySlice& slice) override;
    void sliceAlongside(std::int64_t i, BoundarySlice& slice,
                        const std::function<void()>& alongside) override;

private:
    const BoundaryLattice& lattice_;
};

}  // namespace velmora
