#include "mesh/triangle_grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace velmora {
namespace {

bool meet(const Box3& a, const Box3& b) {
    return a.low.x <= b.high.x && a.high.x >= b.low.x && a.low.y <= b.high.y &&
           a.high.y >= b.low.y && a.low.z <= b.high.z && a.high.z >= b.low.z;
}

Box3 around(const Vector3& centre, double half) {
    return {centre - Vector3{half, half, half}, centre + Vector3{half, half, half}};
}

// Boxes of every size the grid meets: points, slivers thinner than a float
// step, lattice-sized ones, and a few that span many cells (a flat base).
std::vector<Box3> boxesOfEverySize() {
    std::vector<Box3> boxes = {
        around({0.0, 0.0, 0.0}, 0.0),                        // a point
        around({0.3, 0.3, 0.3}, 1e-9),                       // far below a cell
        {{-40.0, -40.0, 0.0}, {40.0, 40.0, 0.0}},            // flat and huge
        {{-3.0, 0.5, 0.5}, {3.0, 0.5000001, 0.5000001}},     // long and thin
        around({7.5, -7.5, 2.0}, 8.0),                       // a few cells wide
        around({-1e3, 1e3, 0.0}, 0.25),                      // far out
        around({0.999999, 0.999999, 0.999999}, 0.5 * 1e-6),  // on a cell's corner
    };
    std::mt19937 random(20);
    std::uniform_real_distribution<double> position(-20.0, 20.0);
    std::uniform_real_distribution<double> exponent(-8.0, 4.0);
    for (int n = 0; n < 400; ++n) {
        const Vector3 centre{position(random), position(random), position(random)};
        const double half = std::pow(2.0, exponent(random));
        boxes.push_back({centre - Vector3{half, 0.5 * half, 0.25 * half},
                         centre + Vector3{0.25 * half, half, 0.5 * half}});
    }
    return boxes;
}

std::vector<std::uint32_t> reported(const TriangleGrid& grid, const Box3& query) {
    std::vector<std::uint32_t> found;
    grid.forEachMeeting(query, [&found](std::uint32_t t) { found.push_back(t); });
    std::sort(found.begin(), found.end());
    return found;
}

// Every listed triangle whose box meets a query is reported, once; those
// removed never are. Boxes far apart in size share the grid, so a search
// must find large boxes whose centres lie many cells away and tiny ones in
// the cells it looks at. Every seventh box is fixed: it shares the cells
// with the triangles, under its own number, and stays while they come and
// go around it.
TEST(TriangleGrid, ReportsEveryListedBoxThatMeetsAQueryOnceAfterRemovals) {
    const std::vector<Box3> boxes = boxesOfEverySize();
    const auto isFixed = [](std::uint32_t t) { return t % 7 == 6; };
    for (const double cellSize : {0.5, 1.0, 4.0}) {
        SCOPED_TRACE(cellSize);
        TriangleGrid grid(cellSize);
        std::vector<bool> listed(boxes.size(), true);
        for (std::uint32_t t = 0; t < boxes.size(); ++t) {
            if (isFixed(t))
                grid.insertFixed(t, boxes[t]);
            else
                grid.insert(t, boxes[t]);
        }
        // Passes 0 and 1 remove every third box (two thirds in all), pass 2
        // lists the first third again, pass 3 checks the result.
        for (const std::uint32_t pass : {0u, 1u, 2u, 3u}) {
            SCOPED_TRACE(pass);
            for (const Box3& query : boxes) {
                const std::vector<std::uint32_t> found = reported(grid, query);
                EXPECT_TRUE(std::adjacent_find(found.begin(), found.end()) == found.end());
                for (std::uint32_t t = 0; t < boxes.size(); ++t) {
                    const std::uint32_t number = isFixed(t) ? TriangleGrid::kFirstFixed + t : t;
                    const bool isFound = std::binary_search(found.begin(), found.end(), number);
                    if (!listed[t]) {
                        EXPECT_FALSE(isFound) << "removed " << t;
                    } else if (meet(boxes[t], query)) {
                        EXPECT_TRUE(isFound) << "missed " << t;
                    }
                }
            }
            if (pass == 3) break;
            for (std::uint32_t t = pass % 2; t < boxes.size(); t += 3) {
                if (isFixed(t)) continue;
                if (pass < 2) {
                    grid.remove(t);
                    listed[t] = false;
                } else {
                    grid.insert(t, boxes[t]);
                    listed[t] = true;
                }
                EXPECT_EQ(listed[t], grid.contains(t));
            }
        }
        grid.clear();
        EXPECT_TRUE(reported(grid, around({0.0, 0.0, 0.0}, 1e4)).empty());
        EXPECT_FALSE(grid.contains(0));
    }
}

}  // namespace
}  // namespace velmora
