/*
 * Groups runs of inside samples into connected pieces and can rebuild the runs from a chosen few
 * of them. Each run is a node, numbered by its line's first run plus its place in the line.
 * findSolidPieces joins the nodes of neighbouring lines, then turns each set into a piece and
 * ranks the pieces by samples. keptRuns looks up the piece of each run, so it has to be given the
 * same runs that were searched.
 */
#include "mesh/solid_pieces.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <stdexcept>

namespace velmora {

namespace {

// Disjoint sets of run numbers in which a parent is never larger than its child, so the root of a
// set is its lowest run number.
class UnionFind {
public:
    explicit UnionFind(std::uint64_t count) : parent_(count) {
        std::iota(parent_.begin(), parent_.end(), std::uint32_t{0});
    }
    std::uint32_t find(std::uint32_t n) {
        while (parent_[n] != n) {
            parent_[n] = parent_[parent_[n]];
            n = parent_[n];
        }
        return n;
    }
    void join(std::uint32_t a, std::uint32_t b) {
        a = find(a);
        b = find(b);
        if (a != b) parent_[std::max(a, b)] = std::min(a, b);
    }

private:
    std::vector<std::uint32_t> parent_;
};

// Joins the runs of line a with those of the line one step further along j,
// i or both: a sample k of a touches samples k and k + 1 there.
void joinLines(const LatticeRuns& runs, std::int64_t ai, std::int64_t aj, std::int64_t bi,
               std::int64_t bj, UnionFind& sets) {
    const auto a = runs.line(ai, aj);
    const auto b = runs.line(bi, bj);
    const std::uint64_t firstA = runs.firstRun(ai, aj), firstB = runs.firstRun(bi, bj);
    std::size_t p = 0, q = 0;
    // With a run [2, 5) in a, one of b starting at 5 joins, since sample 4 touches 5, while one
    // ending at 2 does not, since sample 2 touches only 2 and 3.
    while (p < a.size() && q < b.size()) {
        // a's [begin, end) meets b's [begin − 1, end − 1).
        if (b[q].begin <= a[p].end && a[p].begin < b[q].end)
            sets.join(static_cast<std::uint32_t>(firstA + p),
                      static_cast<std::uint32_t>(firstB + q));
        // The run that ends first can meet nothing further. On equal ends b moves on, because a
        // still reaches one sample past its own last.
        if (a[p].end < b[q].end)
            ++p;
        else
            ++q;
    }
}

}  // namespace

std::optional<SolidPieces> findSolidPieces(const LatticeRuns& runs, const PieceProgress& progress) {
    // Run numbers are kept in 32 bits, and the highest value is reserved below as the mark of a
    // root without a piece.
    if (runs.runCount() >= std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("too many runs of inside samples");
    UnionFind sets(runs.runCount());
    const std::int64_t n = runs.samples();
    for (std::int64_t i = 0; i < n; ++i) {
        for (std::int64_t j = 0; j < n; ++j) {
            // Looking only forward is enough: the backward neighbours of a line were joined when
            // those lines had their turn.
            if (j + 1 < n) joinLines(runs, i, j, i, j + 1, sets);
            if (i + 1 < n) {
                joinLines(runs, i, j, i + 1, j, sets);
                if (j + 1 < n) joinLines(runs, i, j, i + 1, j + 1, sets);
            }
        }
        if (progress && !progress(static_cast<double>(i + 1) / static_cast<double>(n)))
            return std::nullopt;
    }

    SolidPieces found;
    found.pieceOfRun.resize(runs.runCount());
    std::vector<std::uint32_t> pieceOfRoot(runs.runCount(),
                                           std::numeric_limits<std::uint32_t>::max());
    for (std::int64_t i = 0; i < n; ++i)
        for (std::int64_t j = 0; j < n; ++j) {
            const std::uint64_t first = runs.firstRun(i, j);
            const auto line = runs.line(i, j);
            for (std::size_t r = 0; r < line.size(); ++r) {
                const std::uint32_t root = sets.find(static_cast<std::uint32_t>(first + r));
                std::uint32_t& piece = pieceOfRoot[root];
                if (piece == std::numeric_limits<std::uint32_t>::max()) {
                    piece = static_cast<std::uint32_t>(found.pieces.size());
                    SolidPiece fresh;
                    fresh.low = {i, j, line[r].begin};
                    fresh.high = {i, j, line[r].end - 1};
                    found.pieces.push_back(fresh);
                }
                SolidPiece& p = found.pieces[piece];
                p.samples += line[r].end - line[r].begin;
                const std::array<std::int64_t, 3> low{i, j, line[r].begin};
                const std::array<std::int64_t, 3> high{i, j, line[r].end - 1};
                for (int a = 0; a < 3; ++a) {
                    p.low[a] = std::min(p.low[a], low[a]);
                    p.high[a] = std::max(p.high[a], high[a]);
                }
                found.pieceOfRun[first + r] = piece;
            }
        }
    // Largest first; equal ones in the order met.
    std::vector<std::uint32_t> order(found.pieces.size());
    std::iota(order.begin(), order.end(), std::uint32_t{0});
    std::stable_sort(order.begin(), order.end(), [&found](std::uint32_t a, std::uint32_t b) {
        return found.pieces[a].samples > found.pieces[b].samples;
    });
    std::vector<std::uint32_t> rank(order.size());
    std::vector<SolidPiece> sorted(order.size());
    for (std::size_t r = 0; r < order.size(); ++r) {
        // rank inverts order: pieces of 5, 9 and 7 samples give order 1, 2, 0 and rank 2, 0, 1, so
        // old piece 0 becomes piece 2.
        rank[order[r]] = static_cast<std::uint32_t>(r);
        sorted[r] = found.pieces[order[r]];
    }
    found.pieces = std::move(sorted);
    for (std::uint32_t& piece : found.pieceOfRun) piece = rank[piece];
    return found;
}

// keep is indexed by piece number, as ranked in found, and needs an entry for every piece.
LatticeRuns keptRuns(const LatticeRuns& runs, const SolidPieces& found,
                     const std::vector<bool>& keep, std::int64_t lowestK) {
    LatticeRuns kept(runs.size());
    const std::int64_t n = runs.samples();
    for (std::int64_t i = 0; i < n; ++i)
        for (std::int64_t j = 0; j < n; ++j) {
            const std::uint64_t first = runs.firstRun(i, j);
            const auto line = runs.line(i, j);
            for (std::size_t r = 0; r < line.size(); ++r) {
                if (!keep[found.pieceOfRun[first + r]]) continue;
                SampleRun run = line[r];
                // With lowestK = 5 a run [2, 5) is dropped and [3, 8) becomes [5, 8). Dropping
                // first keeps the clipped begin below end.
                if (run.end <= lowestK) continue;
                run.begin = static_cast<std::uint16_t>(std::max<std::int64_t>(run.begin, lowestK));
                kept.addRun(run);
            }
            // Closed even when nothing was kept, so that the lines stay in step with (i, j).
            kept.closeLine();
        }
    return kept;
}

}  // namespace velmora
