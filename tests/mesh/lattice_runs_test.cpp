/*
 * Feeds slices of 0 and 1 samples in order of i, then checks the runs read back along k, the whole
 * slices and the faces counted for each row j. One small pattern is checked by hand, and two
 * seeded random lattices against the bytes they came from. A lattice of n steps needs n + 1 slices
 * of (n + 1) by (n + 1) samples, all added before anything is read.
 */
#include "mesh/lattice_runs.h"

#include <gtest/gtest.h>

#include <random>
#include <span>
#include <vector>

namespace velmora {
namespace {

TEST(LatticeRuns, KeepsEachLineAsItsRunsOfInsideSamples) {
    LatticeRuns runs(4);  // five samples a line
    std::vector<std::uint8_t> slice(25, 0);
    const std::uint8_t line[5] = {0, 1, 1, 0, 1};
    std::copy(line, line + 5, slice.begin() + 2 * 5);  // line j = 2
    for (int i = 0; i <= 4; ++i) runs.addSlice(i == 3 ? slice : std::vector<std::uint8_t>(25, 0));
    const auto found = runs.line(3, 2);
    ASSERT_EQ(2u, found.size());
    // A run's end is one past its last inside sample: 0 1 1 0 1 gives [1, 3) and [4, 5), so 2 + 1
    // = 3 samples inside.
    EXPECT_EQ(1, found[0].begin);
    EXPECT_EQ(3, found[0].end);
    EXPECT_EQ(4, found[1].begin);
    EXPECT_EQ(5, found[1].end);
    EXPECT_EQ(3u, runs.insideSamples());
    EXPECT_TRUE(runs.line(3, 1).empty());
}

TEST(LatticeRuns, HandsEverySliceBackAsItCame) {
    std::mt19937 random(20);
    const int n = 9;
    LatticeRuns runs(n);
    std::vector<std::vector<std::uint8_t>> slices;
    std::uint64_t inside = 0;
    for (int i = 0; i <= n; ++i) {
        std::vector<std::uint8_t> slice((n + 1) * (n + 1));
        for (std::uint8_t& sample : slice) inside += sample = random() % 3 == 0;
        runs.addSlice(slice);
        slices.push_back(slice);
    }
    EXPECT_EQ(inside, runs.insideSamples());
    std::vector<std::uint8_t> back;
    for (int i = 0; i <= n; ++i) {
        runs.fillSlice(i, back);
        EXPECT_EQ(slices[i], back) << "slice " << i;
    }
}

// The boundary's weight of a row counts, for every line of the row, the
// changes between inside and outside along it (the lattice's outside
// around it) and towards the lines at i + 1 and j + 1, as counted sample
// by sample.
TEST(LatticeRuns, WeighsEachRowByTheBoundaryFacesItsLinesHave) {
    std::mt19937 random(21);
    const int n = 9;
    const int m = n + 1;
    LatticeRuns runs(n);
    std::vector<std::uint8_t> lattice(m * m * m);
    const auto at = [&](int i, int j, int k) -> int {
        if (i < 0 || j < 0 || k < 0 || i >= m || j >= m || k >= m) return 0;
        return lattice[(i * m + j) * m + k];
    };
    for (int i = 0; i < m; ++i) {
        for (int s = 0; s < m * m; ++s) lattice[i * m * m + s] = random() % 3 == 0;
        runs.addSlice(std::span<const std::uint8_t>(lattice.data() + i * m * m, m * m));
    }
    std::vector<std::uint64_t> counted(m, 0);
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < m; ++j)
            for (int k = -1; k < m; ++k) {
                // At k = -1 this counts the face before a line that starts inside. Faces below i =
                // 0 and j = 0 are left out: a lone inside sample at (0, 0, 0) gives row 0 four
                // faces, two along k and one each towards i + 1 and j + 1.
                counted[j] += at(i, j, k) != at(i, j, k + 1);
                if (k >= 0)
                    counted[j] +=
                        (at(i, j, k) != at(i + 1, j, k)) + (at(i, j, k) != at(i, j + 1, k));
            }
    EXPECT_EQ(counted, runs.boundaryFacesOfRows());
}

}  // namespace
}  // namespace velmora
