// The strips a lattice is shaped in: even widths without weights, borders
// where the boundary's weight lies with them but never narrower than the
// least width, and each border's zone window and band.
#include "mesh/shaping_chunk.h"

#include <gtest/gtest.h>

#include <vector>

#include "mesh/boundary_lattice.h"

namespace velmora {
namespace {

double rowY(const BoundaryLattice& lattice, std::int64_t j) {
    return static_cast<double>(2 * j - lattice.size) * lattice.halfStepY;
}

TEST(ChunkLayout, StripsShareTheBoundaryAsTheRowsWeighIt) {
    const BoundaryLattice lattice = boundaryLatticeOf(ViewParameters{}, 128);
    const double step = 2.0 * lattice.halfStepY;  // between rows

    const ChunkLayout even(lattice);
    ASSERT_EQ(4u, even.chunks());
    for (std::size_t k = 0; k < even.chunks(); ++k)
        EXPECT_NEAR(even.highOf(k) - even.lowOf(k), 32.0 * step, 1e-9);

    // Most of the boundary in rows 60 to 67: the first border moves up to
    // them, and the strips after it keep the least width (24 steps), so
    // there are fewer.
    std::vector<std::uint64_t> weights(129, 1);
    for (int j = 60; j < 68; ++j) weights[j] = 1000;
    const ChunkLayout dense(lattice, weights);
    ASSERT_EQ(3u, dense.chunks());
    EXPECT_GT(dense.highOf(0), rowY(lattice, 60));
    EXPECT_LT(dense.highOf(0), rowY(lattice, 68));
    for (std::size_t k = 0; k < dense.chunks(); ++k) {
        EXPECT_GE(dense.highOf(k) - dense.lowOf(k), 24.0 * step - 1e-9);
        EXPECT_EQ(k, dense.chunkOf(0.5 * (dense.lowOf(k) + dense.highOf(k))));
    }

    // A border lies half-way between rows of samples.
    const double border = dense.highOf(0);
    const double rows = (border + lattice.size * lattice.halfStepY) / (2.0 * lattice.halfStepY);
    EXPECT_NEAR(rows - std::floor(rows), 0.5, 1e-9);
}

TEST(ChunkLayout, EachBorderHasAZoneWindowWithABandInside) {
    const BoundaryLattice lattice = boundaryLatticeOf(ViewParameters{}, 96);
    const double step = ShapingScale(lattice).step;  // of the zones and windows
    const ChunkLayout layout(lattice);
    ASSERT_EQ(2u, layout.zones());
    for (std::size_t z = 0; z < layout.zones(); ++z) {
        const double border = layout.highOf(z);
        EXPECT_EQ(z, layout.zoneOf(border));
        EXPECT_EQ(z, layout.zoneOf(border - 7.9 * step));
        EXPECT_EQ(z, layout.zoneOf(border + 7.9 * step));
        EXPECT_EQ(layout.zones(), layout.zoneOf(border + 8.1 * step));
        const YBand band = layout.zoneBand(z);
        EXPECT_GT(band.low, layout.zoneLow(z));
        EXPECT_LT(band.high, layout.zoneHigh(z));
        // The strips' own bands keep clear of the border by more than a
        // builder's triangle reaches across it (2/3 of a step).
        EXPECT_FALSE(layout.bandOf(z).holds(border - 0.7 * step));
        EXPECT_FALSE(layout.bandOf(z + 1).holds(border + 0.7 * step));
        EXPECT_TRUE(layout.bandOf(z).holds(border - 0.8 * step));
    }
    EXPECT_EQ(layout.zones(), layout.zoneOf(0.5 * (layout.lowOf(1) + layout.highOf(1))));
}

}  // namespace
}  // namespace velmora
