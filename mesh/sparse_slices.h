// The lattice's classification with whole boxes of samples decided at once
// (decideBox): the same bytes as classifying every sample, for a fraction of
// the work where the set's boundary is far. The lattice is taken in slabs of
// kSparseSlab slices; each slab's boxes are decided when its first slice is
// asked for, split where undecided down to kSparseCell samples a side, and
// what remains undecided is classified sample by sample on the vector
// kernel. Memory grows with N², not N³: one slab's decisions at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "mesh/boundary_slices.h"
#include "mesh/box_decision.h"

namespace velmora {

inline constexpr std::int64_t kSparseSlab = 16;  // samples a side of the boxes first tried
inline constexpr std::int64_t kSparseCell = 4;   // of the smallest boxes

class SparseLatticeSlices : public BoundarySliceSource {
public:
    explicit SparseLatticeSlices(const BoundaryLattice& lattice);
    void slice(std::int64_t i, BoundarySlice& slice) override;
    void sliceAlongside(std::int64_t i, BoundarySlice& slice,
                        const std::function<void()>& alongside) override;

    // Samples of the slices given so far that a box decided, and all of them.
    std::uint64_t samplesDecidedByBoxes() const { return decided_; }
    std::uint64_t samplesGiven() const { return given_; }

private:
    void decideSlab(std::int64_t first);
    // The lower corner of a box of samples.
    struct BoxCorner {
        std::int64_t i, j, k;
    };
    void decideBoxes(const BoxCorner* corners, int count, std::int64_t size);
    SampleBox boxOf(const BoxCorner& corner, std::int64_t size) const;
    // The undecided samples of a row, gathered for the kernel.
    struct RowScratch {
        std::vector<double> x, y, z;
        std::vector<std::uint8_t> classified;
    };
    void fillRow(std::int64_t i, std::int64_t j, BoundarySlice& slice, RowScratch& scratch,
                 std::uint64_t& decided) const;
    BoxDecision& cell(std::int64_t i, std::int64_t j, std::int64_t k) {
        return cells_[((i - slab_) / kSparseCell * cellsPerSide_ + j / kSparseCell) *
                          cellsPerSide_ +
                      k / kSparseCell];
    }
    // A row of smallest boxes as runs of samples alike in their decision:
    // found once a slab, read by every row of samples the boxes cover.
    struct Run {
        std::int64_t first, end;  // samples along the row
        BoxDecision decision;
    };
    void summariseRows(std::int64_t firstCellRow, std::int64_t cellRows);
    const std::vector<Run>& runsOf(std::int64_t i, std::int64_t j) const {
        return rows_[static_cast<std::size_t>((i - slab_) / kSparseCell * cellsPerSide_ +
                                              j / kSparseCell)];
    }

    const BoundaryLattice& lattice_;
    std::int64_t cellsPerSide_;
    std::int64_t slab_ = -1;  // first slice of the slab decided
    // The slab's decisions per smallest box: (slice, row, sample) / kSparseCell.
    std::vector<BoxDecision> cells_;
    // Per row of smallest boxes: (slice, row) / kSparseCell.
    std::vector<std::vector<Run>> rows_;
    std::uint64_t decided_ = 0;
    std::uint64_t given_ = 0;
};

}  // namespace velmora
