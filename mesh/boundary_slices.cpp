/*
 * Keeps a slice's row marks and sample bytes in step, and makes dense slices by classifying every
 * sample first and deriving the marks from the bytes afterwards.
 */
#include "mesh/boundary_slices.h"

#include <algorithm>

namespace velmora {

void BoundarySlice::resize(std::int64_t samplesPerSide) {
    samples = samplesPerSide;
    rows.resize(static_cast<std::size_t>(samples));
    inside.resize(static_cast<std::size_t>(samples * samples));
}

void BoundarySlice::expandRow(std::int64_t j) {
    // A mixed row's bytes already count; without this return the fill below would overwrite them
    // with 0.
    if (rows[j] == BoundaryRow::mixed) return;
    std::fill_n(inside.begin() + j * samples, samples,
                std::uint8_t{rows[j] == BoundaryRow::inside});
    rows[j] = BoundaryRow::mixed;
}

void BoundarySlice::summariseRows() {
    for (std::int64_t j = 0; j < samples; ++j) {
        const auto row = inside.begin() + j * samples;
        const std::uint8_t first = row[0];
        // With samples = 3, bytes 1 1 1 give inside, 0 0 0 outside and 0 1 0 mixed.
        rows[j] = std::all_of(row, row + samples, [first](std::uint8_t v) { return v == first; })
                      ? (first != 0 ? BoundaryRow::inside : BoundaryRow::outside)
                      : BoundaryRow::mixed;
    }
}

void DenseLatticeSlices::slice(std::int64_t i, BoundarySlice& slice) {
    sliceAlongside(i, slice, [] {});
}

void DenseLatticeSlices::sliceAlongside(std::int64_t i, BoundarySlice& slice,
                                        const std::function<void()>& alongside) {
    classifyLatticeSlice(lattice_, i, slice.inside, alongside);
    slice.samples = lattice_.samples();
    slice.rows.resize(static_cast<std::size_t>(slice.samples));
    // Must come last: it reads the bytes just classified and relies on samples and the size of
    // rows set above.
    slice.summariseRows();
}

}  // namespace velmora
