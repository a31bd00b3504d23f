/*
 * Appending works in two phases: makeRoom does all the allocating, then copyIn writes the points
 * and moves size_ forward. Copied lists share blocks through shared_ptr, so a block that can still
 * take points must belong to one list only.
 */
#include "fractal/vertex_list.h"

#include <algorithm>

namespace velmora {

VertexList::VertexList(const VertexList& other) : size_(other.size_) {
    blocks_ = other.blocks_;
    // The last block, unless full, still takes the original's points.
    if (size_ % kBlockPoints != 0) blocks_.back() = std::make_shared<Block>(*blocks_.back());
}

VertexList& VertexList::operator=(const VertexList& other) {
    // The copy is complete before this list changes, so running out of memory leaves the old
    // points in place.
    if (this != &other) *this = VertexList(other);
    return *this;
}

void VertexList::makeRoom(std::size_t count) {
    const std::size_t room = blocks_.size() * kBlockPoints - size_;
    if (count <= room) return;
    // Rounds up to whole blocks: with 65000 points in one block the room is 536, so 70000 more
    // need (69464 + 65535) / 65536 = 2 blocks.
    const std::size_t more = (count - room + kBlockPoints - 1) / kBlockPoints;
    std::vector<std::shared_ptr<Block>> fresh;
    fresh.reserve(more);
    for (std::size_t n = 0; n < more; ++n) fresh.push_back(std::make_shared<Block>());
    // With the capacity reserved, the insert cannot fail halfway.
    blocks_.reserve(blocks_.size() + more);
    blocks_.insert(blocks_.end(), fresh.begin(), fresh.end());
}

void VertexList::copyIn(std::span<const Point3f> points) {
    std::size_t at = size_;
    for (std::size_t from = 0; from < points.size();) {
        const std::size_t offset = at & (kBlockPoints - 1);
        // Stops at the block's end: 10 points from index 65530 go in as 6, then 4 in the next
        // block.
        const std::size_t count = std::min(points.size() - from, kBlockPoints - offset);
        std::copy_n(points.begin() + static_cast<std::ptrdiff_t>(from), count,
                    blocks_[at >> kBlockShift]->points + offset);
        from += count;
        at += count;
    }
    size_ = at;
}

void VertexList::append(std::span<const Point3f> points) {
    makeRoom(points.size());
    copyIn(points);
}

void VertexList::append(const VertexList& points) {
    makeRoom(points.size_);
    for (std::size_t b = 0; b * kBlockPoints < points.size_; ++b) {
        const std::size_t count = std::min(kBlockPoints, points.size_ - b * kBlockPoints);
        copyIn(std::span<const Point3f>(points.blocks_[b]->points, count));
    }
}

void VertexList::clear() {
    blocks_.clear();
    size_ = 0;
}

bool operator==(const VertexList& a, const VertexList& b) {
    return a.size_ == b.size_ && std::equal(a.begin(), a.end(), b.begin());
}

}  // namespace velmora
