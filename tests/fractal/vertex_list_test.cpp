#include "fractal/vertex_list.h"

#include <gtest/gtest.h>

#include <vector>

namespace velmora {
namespace {

constexpr std::size_t kBlock = VertexList::kBlockPoints;

std::vector<Point3f> numbered(std::size_t first, std::size_t count) {
    std::vector<Point3f> points;
    for (std::size_t n = first; n < first + count; ++n)
        points.push_back({static_cast<float>(n), static_cast<float>(n % 7), -1.0f});
    return points;
}

// Appends of every size, across and onto block borders, read back in order.
TEST(VertexList, ReadsBackWhatWasAppendedInOrder) {
    const std::vector<std::size_t> sizes{0, 1, kBlock - 2, 1, 1, 3 * kBlock + 5, kBlock, 0, 7};
    VertexList list;
    std::vector<Point3f> expected;
    for (std::size_t size : sizes) {
        const std::vector<Point3f> points = numbered(expected.size(), size);
        list.append(points);
        expected.insert(expected.end(), points.begin(), points.end());
        ASSERT_EQ(list.size(), expected.size());
    }
    EXPECT_EQ(list.toVector(), expected);
    EXPECT_EQ(list[kBlock], expected[kBlock]);
    list.clear();
    EXPECT_TRUE(list.empty());
    list.push_back({1, 2, 3});
    EXPECT_EQ(list.toVector(), (std::vector<Point3f>{{1, 2, 3}}));
}

// A copy (a file written from the window's points) keeps its points while
// the window's list grows on or is cleared, whether the last block was full.
TEST(VertexList, CopyStaysAsItWasWhileTheOriginalGrows) {
    for (std::size_t size : {std::size_t{0}, std::size_t{5}, kBlock, 2 * kBlock + 3}) {
        SCOPED_TRACE(size);
        VertexList original(numbered(0, size));
        const VertexList copy = original;
        original.append(numbered(size, kBlock + 9));
        EXPECT_EQ(copy.toVector(), numbered(0, size));
        VertexList grown = copy;
        grown.append(numbered(1000, 4));
        EXPECT_EQ(copy.size(), size);
        original.clear();
        EXPECT_EQ(copy, VertexList(numbered(0, size)));
        EXPECT_NE(grown, copy);
    }
}

}  // namespace
}  // namespace velmora
