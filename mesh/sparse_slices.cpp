/*
 * Gives the lattice slice by slice, settling whole boxes of samples together and classifying
 * singly only what the boxes leave open. A request outside the current slab first goes through
 * decideSlab, which writes one decision per smallest box to cells_ and condenses them into the
 * runs in rows_; fillRow then builds each row of the slice from those runs. Tasks write separate
 * cells, rows and tallies, so they need no lock. The slab tables are replaced in place, so calls
 * on one object must not overlap, and taking the slices in order decides each slab just once.
 */
#include "mesh/sparse_slices.h"

#include <algorithm>

#include "fractal/worker_pool.h"

namespace velmora {

namespace {

constexpr std::int64_t kRowsPerTask = 16;

}  // namespace

// The cells a side are rounded up: 101 samples make 26 cells, the last covering a single sample.
// The lattice is kept by reference and must outlive this object.
SparseLatticeSlices::SparseLatticeSlices(const BoundaryLattice& lattice)
    : lattice_(lattice), cellsPerSide_((lattice.samples() + kSparseCell - 1) / kSparseCell) {}

SampleBox SparseLatticeSlices::boxOf(const BoxCorner& corner, std::int64_t size) const {
    // The far corner is cut off at the last index n, so a box at the edge spans only samples that
    // exist: with n = 100, a box of 16 from 96 covers 96 to 100.
    const std::int64_t n = lattice_.size;
    const std::int64_t i1 = std::min(corner.i + size - 1, n), j1 = std::min(corner.j + size - 1, n),
                       k1 = std::min(corner.k + size - 1, n);
    // The coordinates grow (or shrink) with the index, rounding included, so
    // the ends of a range bound all of it.
    return {hullOf(lattice_.x(corner.i), lattice_.x(i1)),
            hullOf(lattice_.y(corner.j), lattice_.y(j1)),
            hullOf(lattice_.z(corner.k), lattice_.z(k1))};
}

// Decides the boxes of size³ samples from the corners, eight at a time, and
// the eight halves of each it cannot, down to the smallest boxes.
void SparseLatticeSlices::decideBoxes(const BoxCorner* corners, int count, std::int64_t size) {
    const std::int64_t n = lattice_.size;
    // These arrays bound count by kBoxesAtOnce. As the recursion passes up to eight halves, that
    // constant must not fall below eight.
    SampleBox boxes[kBoxesAtOnce];
    BoxDecision decisions[kBoxesAtOnce];
    for (int box = 0; box < count; ++box) boxes[box] = boxOf(corners[box], size);
    // The qualified name reaches the free function; unqualified, the member of the same name would
    // hide it.
    velmora::decideBoxes(lattice_.iteration, boxes, count, decisions);
    for (int box = 0; box < count; ++box) {
        const BoxCorner& at = corners[box];
        // Halving goes 16, 8, 4 and must land exactly on kSparseCell. At that size an undecided
        // box is recorded as such and left to fillRow.
        if (decisions[box] == BoxDecision::undecided && size > kSparseCell) {
            const std::int64_t half = size / 2;
            BoxCorner halves[8];
            int inside = 0;
            for (int part = 0; part < 8; ++part) {
                // The bits of part choose the upper half along i, j and k: part 5 (binary 101) is
                // upper in i and k, lower in j.
                const BoxCorner h{at.i + (part >> 2 & 1) * half, at.j + (part >> 1 & 1) * half,
                                  at.k + (part & 1) * half};
                // Halves that start past the lattice are dropped; with n = 100, a box of 16 from
                // 96 loses those starting at 104. Part 0 shares its parent's corner, so at least
                // one remains.
                if (h.i <= n && h.j <= n && h.k <= n) halves[inside++] = h;
            }
            decideBoxes(halves, inside, half);
            continue;
        }
        // One write per smallest box: a decided box of 16 fills up to 4 x 4 x 4 cells.
        for (std::int64_t i = at.i; i < at.i + size && i <= n; i += kSparseCell)
            for (std::int64_t j = at.j; j < at.j + size && j <= n; j += kSparseCell)
                for (std::int64_t k = at.k; k < at.k + size && k <= n; k += kSparseCell)
                    cell(i, j, k) = decisions[box];
    }
}

void SparseLatticeSlices::summariseRows(std::int64_t firstCellRow, std::int64_t cellRows) {
    constexpr std::int64_t kCellSlices = kSparseSlab / kSparseCell;
    // The last task's rows can reach past the lattice: with 26 cell rows it is given 24 to 27 and
    // must stop after 25.
    const std::int64_t lastCellRow = std::min(firstCellRow + cellRows, cellsPerSide_);
    const std::int64_t samples = lattice_.samples();
    for (std::int64_t s = 0; s < kCellSlices; ++s)
        for (std::int64_t r = firstCellRow; r < lastCellRow; ++r) {
            const BoxDecision* cells = &cells_[(s * cellsPerSide_ + r) * cellsPerSide_];
            std::vector<Run>& runs = rows_[static_cast<std::size_t>(s * cellsPerSide_ + r)];
            // resize leaves the previous slab's runs in place, so they must go before new ones are
            // appended.
            runs.clear();
            for (std::int64_t c = 0; c < cellsPerSide_; ++c) {
                const std::int64_t end = std::min((c + 1) * kSparseCell, samples);
                // Equal neighbours merge, so adjacent runs always differ and a row alike
                // throughout is exactly one run, which fillRow relies on. Cells outside, outside,
                // inside over 10 samples give the runs 0 to 8 and 8 to 10.
                if (!runs.empty() && runs.back().decision == cells[c])
                    runs.back().end = end;
                else
                    runs.push_back({c * kSparseCell, end, cells[c]});
            }
        }
}

void SparseLatticeSlices::decideSlab(std::int64_t first) {
    // Set before any box is decided, because cell() subtracts it to find its place.
    slab_ = first;
    constexpr std::int64_t kCellSlices = kSparseSlab / kSparseCell;
    cells_.assign(static_cast<std::size_t>(kCellSlices * cellsPerSide_ * cellsPerSide_),
                  BoxDecision::undecided);
    rows_.resize(static_cast<std::size_t>(kCellSlices * cellsPerSide_));
    const std::int64_t boxesPerSide = (lattice_.samples() + kSparseSlab - 1) / kSparseSlab;
    // A task decides every box of its rows, so it alone writes their cells.
    runTasks(static_cast<std::size_t>(boxesPerSide), [&](std::size_t row) {
        for (std::int64_t box = 0; box < boxesPerSide; box += kBoxesAtOnce) {
            BoxCorner corners[kBoxesAtOnce];
            const int count =
                static_cast<int>(std::min<std::int64_t>(kBoxesAtOnce, boxesPerSide - box));
            for (int b = 0; b < count; ++b)
                corners[b] = {first, static_cast<std::int64_t>(row) * kSparseSlab,
                              (box + b) * kSparseSlab};
            decideBoxes(corners, count, kSparseSlab);
        }
        // The task has by now decided all the cells of these rows itself, so it can condense them
        // without waiting for the others.
        summariseRows(static_cast<std::int64_t>(row) * (kSparseSlab / kSparseCell),
                      kSparseSlab / kSparseCell);
    });
}

// Row j of slice i: alike throughout where its boxes say so; otherwise the
// decided samples are written and the rest classified one by one.
void SparseLatticeSlices::fillRow(std::int64_t i, std::int64_t j, BoundarySlice& slice,
                                  RowScratch& scratch, std::uint64_t& decided) const {
    auto& [x, y, z, classified] = scratch;
    const std::int64_t samples = lattice_.samples();
    const std::vector<Run>& runs = runsOf(i, j);
    // For a row alike throughout only the flag is set and its bytes in slice.inside are left
    // untouched, so a reader must look at rows[j] first.
    if (runs.size() == 1 && runs[0].decision != BoxDecision::undecided) {
        slice.rows[j] =
            runs[0].decision == BoxDecision::inside ? BoundaryRow::inside : BoundaryRow::outside;
        decided += static_cast<std::uint64_t>(samples);
        return;
    }
    slice.rows[j] = BoundaryRow::mixed;
    std::uint8_t* row = slice.inside.data() + j * samples;
    z.clear();
    for (const Run& run : runs) {
        if (run.decision == BoxDecision::undecided) {
            for (std::int64_t k = run.first; k < run.end; ++k) z.push_back(lattice_.z(k));
        } else {
            std::fill(row + run.first, row + run.end,
                      std::uint8_t{run.decision == BoxDecision::inside});
            decided += static_cast<std::uint64_t>(run.end - run.first);
        }
    }
    const std::int64_t count = static_cast<std::int64_t>(z.size());
    x.assign(z.size(), lattice_.x(i));
    y.assign(z.size(), lattice_.y(j));
    classified.resize(z.size());
    classifyPoints(lattice_.iteration, x.data(), y.data(), z.data(), count, classified.data());
    // The results lie packed in the order the samples were gathered, so this pass must visit the
    // runs in the same order. Undecided runs 0 to 4 and 12 to 16 fill results 0 to 7, and the
    // second is copied from result 4 to sample 12.
    std::int64_t next = 0;
    for (const Run& run : runs) {
        if (run.decision != BoxDecision::undecided) continue;
        std::copy(classified.begin() + next, classified.begin() + next + (run.end - run.first),
                  row + run.first);
        next += run.end - run.first;
    }
}

void SparseLatticeSlices::slice(std::int64_t i, BoundarySlice& slice) {
    sliceAlongside(i, slice, [] {});
}

// The caller's work is the first task, so that it starts at once.
void SparseLatticeSlices::sliceAlongside(std::int64_t i, BoundarySlice& slice,
                                         const std::function<void()>& alongside) {
    // Slabs start at multiples of kSparseSlab: slice 37 needs the slab from 32. The test for a
    // negative slab_ matters at the start, when -1 would otherwise let slices 0 to 14 pass as
    // already decided and read empty tables.
    if (slab_ < 0 || i < slab_ || i >= slab_ + kSparseSlab) decideSlab(i - i % kSparseSlab);
    const std::int64_t samples = lattice_.samples();
    slice.resize(samples);
    const std::int64_t tasks = (samples + kRowsPerTask - 1) / kRowsPerTask;
    std::vector<std::uint64_t> decided(static_cast<std::size_t>(tasks), 0);
    runTasks(static_cast<std::size_t>(tasks) + 1, [&](std::size_t taskOrAlongside) {
        if (taskOrAlongside == 0) return alongside();
        const std::size_t task = taskOrAlongside - 1;
        RowScratch scratch;
        // Counted here, written once: the tasks' tallies share cache lines.
        std::uint64_t mine = 0;
        const std::int64_t first = static_cast<std::int64_t>(task) * kRowsPerTask;
        for (std::int64_t j = first; j < std::min(first + kRowsPerTask, samples); ++j)
            fillRow(i, j, slice, scratch, mine);
        decided[task] = mine;
    });
    // Summed after the tasks have ended, so the running totals are changed by the calling thread
    // alone.
    for (std::uint64_t d : decided) decided_ += d;
    given_ += static_cast<std::uint64_t>(samples * samples);
}

}  // namespace velmora
