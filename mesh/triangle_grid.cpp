/*
 * Keeps boxes in hash tables, one table per cell size, and remembers for each removable triangle
 * where it is listed. An insertion picks the level from the box's width, finds or adds the cell of
 * its centre and appends the box there. Removals and table growth move entries, so both rewrite
 * the remembered places, which must match the lists at all times.
 */
#include "mesh/triangle_grid.h"

#include <stdexcept>
#include <utility>

namespace velmora {

namespace {

// Boxes wider than the cells of this many levels share the last one.
constexpr std::uint32_t kMostLevels = 48;

}  // namespace

TriangleGrid::Place TriangleGrid::placeOf(std::size_t cell, std::size_t index,
                                          std::uint32_t level) {
    // A level holds fewer cells than 2^32 − 1, and a cell fewer than 2^24
    // triangles, long before memory runs out.
    if (cell >= kNoCell || index >= (std::size_t{1} << 24)) throw std::length_error("grid cell");
    Place place;
    place.cell = static_cast<std::uint32_t>(cell);
    place.index = static_cast<std::uint32_t>(index);
    place.level = level;
    return place;
}

std::size_t TriangleGrid::Level::find(std::uint64_t key) const {
    if (cells.empty()) return kNoSlot;
    // Table sizes are powers of two, so the mask wraps the probe. At least half the slots stay
    // empty, which ends the search for an absent key.
    const std::size_t mask = cells.size() - 1;
    for (std::size_t at = home(key);; at = (at + 1) & mask) {
        if (cells[at].key == key) return at;
        if (cells[at].key == kEmptyKey) return kNoSlot;
    }
}

std::uint32_t TriangleGrid::levelFor(double halfExtent) {
    std::uint32_t level = 0;
    double size = cellSize_;
    // With cells of 1 and a half extent of 1.5, the width 3 passes sizes 1 and 2 and stops at 4,
    // level 2. A NaN extent ends on the last level.
    while (!(2.0 * halfExtent <= size) && level + 1 < kMostLevels) {
        ++level;
        size *= 2.0;
    }
    // Adding levels may move the existing ones, so callers take a Level reference only after this
    // call.
    while (levels_.size() <= level)
        levels_.emplace_back(cellSize_ * std::ldexp(1.0, static_cast<int>(levels_.size())));
    return level;
}

std::size_t TriangleGrid::findOrAdd(std::uint32_t level, std::uint64_t key) {
    Level& l = levels_[level];
    if (2 * (l.usedCells + 1) > l.cells.size()) grow(level);
    const std::size_t mask = l.cells.size() - 1;
    std::size_t at = l.home(key);
    while (l.cells[at].key != key && l.cells[at].key != kEmptyKey) at = (at + 1) & mask;
    if (l.cells[at].key == kEmptyKey) {
        l.cells[at].key = key;
        ++l.usedCells;
    }
    return at;
}

void TriangleGrid::grow(std::uint32_t level) {
    Level& l = levels_[level];
    std::vector<Cell> old;
    old.swap(l.cells);
    l.cells.resize(old.empty() ? 256 : 2 * old.size());
    l.usedCells = 0;
    for (Cell& cell : old) {
        if (cell.key == kEmptyKey) continue;
        // This cannot grow the table again: the old one was at most half full and the new one is
        // twice its size. Slots depend on the table size, so each moved triangle gets a new place.
        const std::size_t slot = findOrAdd(level, cell.key);
        l.cells[slot].listed = std::move(cell.listed);
        for (std::uint32_t n = 0; n < l.cells[slot].listed.size(); ++n)
            if (const std::uint32_t t = l.cells[slot].listed[n].triangle; t < kFirstFixed)
                places_[t] = placeOf(slot, n, level);
    }
}

TriangleGrid::Place TriangleGrid::list(std::uint32_t id, const Box3& box) {
    const Vector3 centre = 0.5 * (box.low + box.high);
    const double halfExtent =
        std::max({centre.x - box.low.x, centre.y - box.low.y, centre.z - box.low.z});
    const std::uint32_t level = levelFor(halfExtent);
    const std::size_t slot =
        findOrAdd(level, keyOf(levels_[level].cellOf(centre.x), levels_[level].cellOf(centre.y),
                               levels_[level].cellOf(centre.z)));
    Level& l = levels_[level];
    // Searches widen their box by reach, so it must cover the widest box listed; removals leave it
    // as it is.
    l.reach = std::max(l.reach, halfExtent);
    ++l.listed;
    Listed listed{id,
                  {static_cast<float>(box.low.x), static_cast<float>(box.low.y),
                   static_cast<float>(box.low.z)},
                  {static_cast<float>(box.high.x), static_cast<float>(box.high.y),
                   static_cast<float>(box.high.z)}};
    // Widened by more than a float's rounding, so that the float box holds
    // the double one.
    for (int n = 0; n < 3; ++n) {
        listed.low[n] -= 1e-6f * (1.0f + std::fabs(listed.low[n]));
        listed.high[n] += 1e-6f * (1.0f + std::fabs(listed.high[n]));
    }
    std::vector<Listed>& cell = l.cells[slot].listed;
    cell.push_back(listed);
    return placeOf(slot, cell.size() - 1, level);
}

void TriangleGrid::insert(std::uint32_t t, const Box3& box) {
    // New entries start with kNoCell, so skipped numbers count as not listed. A listed t must be
    // removed before it is inserted again, or its first entry stays behind.
    if (t >= places_.size()) places_.resize(std::max<std::size_t>(t + 1, places_.size() * 3 / 2));
    places_[t] = list(t, box);
}

void TriangleGrid::insertFixed(std::uint32_t n, const Box3& box) { list(kFirstFixed + n, box); }

void TriangleGrid::remove(std::uint32_t t) {
    if (!contains(t)) return;
    const Place place = places_[t];
    Level& l = levels_[place.level];
    std::vector<Listed>& list = l.cells[place.cell].listed;
    // The last entry fills the gap, so removal takes constant time but changes the list's order.
    list[place.index] = list.back();
    if (const std::uint32_t moved = list[place.index].triangle; moved < kFirstFixed)
        places_[moved].index = place.index;
    list.pop_back();
    --l.listed;
    // Comes last because t may itself be the entry moved above.
    places_[t] = Place{};
}

void TriangleGrid::clear() {
    levels_.clear();
    places_.clear();
}

}  // namespace velmora
