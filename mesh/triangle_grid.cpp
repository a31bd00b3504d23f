#include "mesh/triangle_grid.h"

#include <cmath>
#include <utility>

namespace velmora {

std::size_t TriangleGrid::find(std::uint64_t key) const {
    const std::size_t mask = cells_.size() - 1;
    for (std::size_t at = home(key);; at = (at + 1) & mask) {
        if (cells_[at].key == key) return at;
        if (cells_[at].key == kEmptyKey) return kNoSlot;
    }
}

std::size_t TriangleGrid::findOrAdd(std::uint64_t key) {
    if (2 * (usedCells_ + 1) > cells_.size()) grow();
    const std::size_t mask = cells_.size() - 1;
    std::size_t at = home(key);
    while (cells_[at].key != key && cells_[at].key != kEmptyKey) at = (at + 1) & mask;
    if (cells_[at].key == kEmptyKey) {
        cells_[at].key = key;
        ++usedCells_;
    }
    return at;
}

void TriangleGrid::grow() {
    std::vector<Cell> old;
    old.swap(cells_);
    cells_.resize(old.empty() ? 4096 : 2 * old.size());
    usedCells_ = 0;
    for (Cell& cell : old) {
        if (cell.key == kEmptyKey) continue;
        const std::size_t slot = findOrAdd(cell.key);
        cells_[slot].listed = std::move(cell.listed);
        for (std::uint32_t n = 0; n < cells_[slot].listed.size(); ++n)
            places_[cells_[slot].listed[n].triangle] = {slot, n};
    }
}

void TriangleGrid::insert(std::uint32_t t, const Box3& box) {
    if (t >= places_.size()) places_.resize(std::max<std::size_t>(t + 1, places_.size() * 3 / 2));
    const Vector3 centre = 0.5 * (box.low + box.high);
    reach_ = std::max({reach_, centre.x - box.low.x, centre.y - box.low.y, centre.z - box.low.z});
    const std::size_t slot = findOrAdd(keyOf(cellOf(centre.x), cellOf(centre.y), cellOf(centre.z)));
    Listed listed{t,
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
    std::vector<Listed>& list = cells_[slot].listed;
    places_[t] = {slot, static_cast<std::uint32_t>(list.size())};
    list.push_back(listed);
}

void TriangleGrid::remove(std::uint32_t t) {
    if (!contains(t)) return;
    const Place place = places_[t];
    std::vector<Listed>& list = cells_[place.cell].listed;
    list[place.index] = list.back();
    places_[list[place.index].triangle].index = place.index;
    list.pop_back();
    places_[t] = Place{};
}

void TriangleGrid::clear() {
    cells_.clear();
    usedCells_ = 0;
    places_.clear();
    reach_ = 0.0;
}

}  // namespace velmora
