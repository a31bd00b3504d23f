// The point cloud: appended in scan order, read front to back by index. The
// points live in blocks of a fixed size, so appending never moves the points
// already there: a cloud of millions of points grows by the step's points,
// not by a copy of all of it at each doubling, and the window's thread that
// appends a step's points never waits on that. A block that is full never
// changes again; a copy shares the full blocks and copies only the last one.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <span>
#include <vector>

namespace velmora {

// One stored point of the cloud.
struct Point3f {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    friend bool operator==(const Point3f&, const Point3f&) = default;
};

class VertexList {
public:
    static constexpr std::size_t kBlockShift = 16;
    static constexpr std::size_t kBlockPoints = std::size_t{1} << kBlockShift;

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Point3f;
        using difference_type = std::ptrdiff_t;
        using pointer = const Point3f*;
        using reference = const Point3f&;

        const_iterator() = default;
        const_iterator(const VertexList* list, std::size_t index) : list_(list), index_(index) {}
        reference operator*() const { return (*list_)[index_]; }
        pointer operator->() const { return &(*list_)[index_]; }
        const_iterator& operator++() {
            ++index_;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++index_;
            return before;
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) {
            return a.index_ == b.index_;
        }

    private:
        const VertexList* list_ = nullptr;
        std::size_t index_ = 0;
    };
    using iterator = const_iterator;
    using value_type = Point3f;
    using size_type = std::size_t;

    VertexList() = default;
    explicit VertexList(std::span<const Point3f> points) { append(points); }
    VertexList(std::initializer_list<Point3f> points)
        : VertexList(std::span<const Point3f>(points.begin(), points.size())) {}
    VertexList(const VertexList& other);
    VertexList& operator=(const VertexList& other);
    VertexList(VertexList&&) noexcept = default;
    VertexList& operator=(VertexList&&) noexcept = default;

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const Point3f& operator[](std::size_t index) const {
        return blocks_[index >> kBlockShift]->points[index & (kBlockPoints - 1)];
    }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size_}; }

    void push_back(const Point3f& point) { append(std::span<const Point3f>(&point, 1)); }
    // Appends all of points or, when memory runs out (std::bad_alloc),
    // none of them.
    void append(std::span<const Point3f> points);
    void append(const VertexList& points);
    void clear();

    // The points as one array.
    std::vector<Point3f> toVector() const { return {begin(), end()}; }

    friend bool operator==(const VertexList& a, const VertexList& b);

private:
    struct Block {
        Point3f points[kBlockPoints];
    };

    // Blocks for count more points, all or none; then copies that cannot
    // fail.
    void makeRoom(std::size_t count);
    void copyIn(std::span<const Point3f> points);

    std::vector<std::shared_ptr<Block>> blocks_;
    std::size_t size_ = 0;
};

}  // namespace velmora
