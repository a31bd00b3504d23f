// A spatial hash of triangles in levels of cell sizes, each twice the one
// before: a triangle is listed, with its bounding box, in the cell that
// holds the centre of its box on the finest level whose cells are at least
// as wide as the box. A search looks, on each level that lists any, at the
// cells within reach of that level's widest box, which is at most half a
// cell; so a few large triangles never widen the search among the many
// small ones.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "mesh/triangle_geometry.h"
#include "mesh/vector3.h"

namespace velmora {

struct Box3 {
    Vector3 low, high;
};

// The triangle's bounding box, widened by margin on every side.
inline Box3 boxOf(const Triangle3& t, double margin = 0.0) {
    Box3 box{t[0], t[0]};
    for (const Vector3& p : t) {
        box.low = {std::min(box.low.x, p.x), std::min(box.low.y, p.y), std::min(box.low.z, p.z)};
        box.high = {std::max(box.high.x, p.x), std::max(box.high.y, p.y),
                    std::max(box.high.z, p.z)};
    }
    box.low = box.low - Vector3{margin, margin, margin};
    box.high = box.high + Vector3{margin, margin, margin};
    return box;
}

class TriangleGrid {
public:
    // cellSize: the cells of the finest level, about the extent of the
    // smallest triangles to come.
    explicit TriangleGrid(double cellSize = 1.0) : cellSize_(cellSize) {}

    double cellSize() const { return cellSize_; }

    // Triangles are numbered below this; fixed boxes from it on.
    static constexpr std::uint32_t kFirstFixed = 0x80000000u;

    // Lists triangle t (a number below kFirstFixed) with its box.
    void insert(std::uint32_t t, const Box3& box);
    void remove(std::uint32_t t);
    // Lists the box of something that stays as it is (it can be neither
    // removed nor listed again) in the same search as the triangles, which
    // reports it as kFirstFixed + n.
    void insertFixed(std::uint32_t n, const Box3& box);
    bool contains(std::uint32_t t) const {
        return t < places_.size() && places_[t].cell != kNoCell;
    }

    // Calls f(t) for each listed triangle whose box meets the box.
    template <typename F>
    void forEachMeeting(const Box3& box, F f) const {
        const float lx = static_cast<float>(box.low.x), ly = static_cast<float>(box.low.y),
                    lz = static_cast<float>(box.low.z), hx = static_cast<float>(box.high.x),
                    hy = static_cast<float>(box.high.y), hz = static_cast<float>(box.high.z);
        for (const Level& level : levels_) {
            if (level.listed == 0) continue;
            const double r = level.reach;
            const std::int32_t x0 = level.cellOf(box.low.x - r), x1 = level.cellOf(box.high.x + r);
            const std::int32_t y0 = level.cellOf(box.low.y - r), y1 = level.cellOf(box.high.y + r);
            const std::int32_t z0 = level.cellOf(box.low.z - r), z1 = level.cellOf(box.high.z + r);
            for (std::int32_t x = x0; x <= x1; ++x)
                for (std::int32_t y = y0; y <= y1; ++y)
                    for (std::int32_t z = z0; z <= z1; ++z) {
                        const std::size_t slot = level.find(keyOf(x, y, z));
                        if (slot == kNoSlot) continue;
                        for (const Listed& listed : level.cells[slot].listed)
                            if (listed.low[0] <= hx && listed.high[0] >= lx &&
                                listed.low[1] <= hy && listed.high[1] >= ly &&
                                listed.low[2] <= hz && listed.high[2] >= lz)
                                f(listed.triangle);
                    }
        }
    }

    void clear();

private:
    static constexpr std::size_t kNoSlot = ~std::size_t{0};
    static constexpr std::uint64_t kEmptyKey = ~std::uint64_t{0};

    struct Listed {
        std::uint32_t triangle;
        float low[3], high[3];
    };
    struct Cell {
        std::uint64_t key = kEmptyKey;
        std::vector<Listed> listed;
    };
    // Where a triangle is listed: its level, the cell's slot there and
    // its place in the cell's list.
    static constexpr std::uint32_t kNoCell = ~std::uint32_t{0};
    struct Place {
        std::uint32_t cell = kNoCell;
        std::uint32_t index : 24 = 0;
        std::uint32_t level : 8 = 0;
    };
    static_assert(sizeof(Place) == 8);

    // The cells of one size, in an open-addressed hash table.
    struct Level {
        explicit Level(double size) : cellSize(size) {}

        std::int32_t cellOf(double c) const {
            return static_cast<std::int32_t>(std::floor(c / cellSize));
        }
        std::size_t home(std::uint64_t key) const {
            return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 17) &
                   (cells.size() - 1);
        }
        std::size_t find(std::uint64_t key) const;

        double cellSize;
        // The largest half extent of any box listed here so far.
        double reach = 0.0;
        std::vector<Cell> cells;
        std::size_t usedCells = 0;
        std::size_t listed = 0;
    };

    static std::uint64_t keyOf(std::int32_t x, std::int32_t y, std::int32_t z) {
        const auto part = [](std::int32_t c) {
            return static_cast<std::uint64_t>(static_cast<std::uint32_t>(c) & 0x1fffff);
        };
        return (part(x) << 42) | (part(y) << 21) | part(z);
    }
    static Place placeOf(std::size_t cell, std::size_t index, std::uint32_t level);
    // Lists the box in its cell; returns where.
    Place list(std::uint32_t id, const Box3& box);
    std::uint32_t levelFor(double halfExtent);
    std::size_t findOrAdd(std::uint32_t level, std::uint64_t key);
    void grow(std::uint32_t level);

    double cellSize_;
    std::vector<Level> levels_;
    std::vector<Place> places_;
};

}  // namespace velmora
