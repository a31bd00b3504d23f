#include "mesh/merged_vertex.h"

#include <gtest/gtest.h>

#include <ostream>

namespace velmora {
namespace {

Quadric planes(std::initializer_list<std::pair<Vector3, Vector3>> normalsAndPoints) {
    Quadric q;
    for (const auto& [normal, point] : normalsAndPoints) q += Quadric::ofPlane(normal, point);
    return q;
}

// Three planes meeting at (0.25, 0.1, 0): an edge from the origin to
// (1, 0, 0) merges there.
Quadric corner() {
    return planes({{{1, 0, 0}, {0.25, 0, 0}}, {{0, 1, 0}, {0, 0.1, 0}}, {{0, 0, 1}, {0, 0, 0}}});
}

struct PlacementCase {
    const char* name;
    Quadric q;
    Point3f a, b;
    YBand band;
    Point3f expected;
    friend void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.name; }
};

class MergedVertexTable : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(MergedVertexTable, TakesTheLeastErrorItMay) {
    const PlacementCase& c = GetParam();
    const MergedVertex merged = mergedVertex(c.q, c.a, c.b, c.band);
    EXPECT_EQ(c.expected, merged.position);
    EXPECT_EQ(c.q.error(toVector3(merged.position)), merged.error);
    EXPECT_LE(merged.error, c.q.error(toVector3(c.b)));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MergedVertexTable,
    ::testing::Values(
        // Where the planes meet, rounded to float.
        PlacementCase{"WhereThePlanesMeet", corner(), {0, 0, 0}, {1, 0, 0}, {}, {0.25f, 0.1f, 0}},
        // One plane fixes no point: the edge crosses it at a quarter.
        PlacementCase{"WhereTheEdgeCrossesAPlane",
                      planes({{{0, 0, 1}, {0, 0, 0}}}),
                      {0, 0, 1},
                      {0, 0, -3},
                      {},
                      {0, 0, 0}},
        // The planes meet beyond the band: the edge's least point instead.
        PlacementCase{"WithinTheBand", corner(), {0, 0, 0}, {1, 0, 0}, {-1, 0.05}, {0.25f, 0, 0}},
        // The planes meet far from the edge: its least point instead.
        PlacementCase{"NearTheEdge",
                      planes({{{1, 0, 0}, {0.5, 0, 0}}, {{0, 1, 0}, {0, 5, 0}}, {{0, 0, 1}, {}}}),
                      {0, 0, 0},
                      {1, 0, 0},
                      {},
                      {0.5f, 0, 0}},
        // No quadric at all: v stays.
        PlacementCase{"NowhereBetter", Quadric{}, {0, 0, 0}, {1, 2, 3}, {}, {1, 2, 3}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velmora
