// Edge collapses that keep a closed mesh sound: each one merges a vertex
// into a neighbour (which may move to where the planes the two stand for
// are nearest) only where the mesh stays a 2-manifold (the link
// condition), no triangle turns over or becomes a sliver, no triangle comes
// closer than a margin to one it does not touch, and the surface moves no
// further than the limit. Locked vertices and the triangles at them stay
// as they are. Candidates are taken in order of their cost, the cheapest
// first.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "mesh/edit_mesh.h"
#include "mesh/merged_vertex.h"
#include "mesh/triangle_grid.h"

namespace velmora {

struct CollapseLimits {
    // The least gap kept between triangles that share no corner.
    double margin = 0.0;
    // A new triangle is at least this good (triangleQuality), or no worse
    // than the worst one it replaces.
    double minQuality = 0.0;
    // The least cosine between a triangle's normal before and after.
    double minNormalCosine = 0.0;
    // The most a collapse may move the surface: the removed vertex's
    // distance to the new triangles, and that of the points of the first
    // mesh the two vertices stand for that were farthest (their witnesses)
    // to the surface there, stay within it.
    double maxError = 0.0;
    // The vertex's quadric error (as a distance) stays within maxError
    // times this.
    double quadricScale = 1.0;
    // Cleaning: only edges shorter than this.
    double maxEdge = 0.0;
    // Simplifying: the vertex a collapse keeps moves to where the merged
    // quadric is least, within the band (but never off the flat base).
    bool placeMerged = false;
    YBand band;
};

enum class CollapseOrder { shortestEdge, leastError };

// The marks a collapse being weighed puts on the vertices and triangles it
// has seen; collapsers of one mesh that never run at once can share them.
struct CollapseMarks {
    std::vector<std::uint32_t> vertex, triangle;
    std::uint32_t current = 0;
};

class EdgeCollapser {
public:
    using Index = EditMesh::Index;

    // The grid must list every live triangle of the mesh, and may list
    // fixed triangles that are not the mesh's to change (fixed[n] as
    // TriangleGrid::kFirstFixed + n), which the mesh must keep clear of too.
    EdgeCollapser(EditMesh& mesh, TriangleGrid& grid, CollapseOrder order,
                  const CollapseLimits& limits, const std::vector<Triangle3>* fixed = nullptr,
                  CollapseMarks* marks = nullptr);

    // Makes the edges at v candidates.
    void consider(Index v);

    // Collapses candidates while the mesh has more than target triangles and
    // keepGoing() says so (asked now and then); returns the collapses done.
    std::size_t run(std::size_t targetTriangles, const std::function<bool()>& keepGoing = {});

    // The cost of merging u into v, as the order measures it.
    double cost(Index u, Index v) const;

    // The largest quadric error, as a distance, of the collapses done.
    double largestError() const { return largestError_; }

    // keepGoing said stop during the last run.
    bool stopped() const { return stopped_; }

    // The mesh was compacted: number[v] is the new number of old vertex v
    // (kNone for the dead), and the candidates follow.
    void renumber(const std::vector<Index>& number);

private:
    struct Candidate {
        float cost;
        Index u, v;
        std::uint32_t stampU, stampV;
        // The cheapest first, and of equal costs the one of the lowest
        // vertices, so that the order does not depend on how the heap holds
        // them.
        bool operator>(const Candidate& other) const {
            if (cost != other.cost) return cost > other.cost;
            if (u != other.u) return u > other.u;
            return v > other.v;
        }
    };

    // A triangle as it would be after the collapse being weighed.
    struct Shape {
        Index t;
        std::array<Index, 3> vertices;
        Triangle3 points;
        Vector3 normal;  // twice the area, along the normal
        Vector3 unitNormal;
        bool hasNormals = false;
        // Cleaning: it has a short edge, which later collapses remove, so it
        // need only keep clear of the others, not a margin away.
        bool sliver = false;
    };

    // The kept vertex may move: neither end lies on the flat base.
    bool placeable(Index u, Index v) const;
    // Where v goes when u merges into it, and the error there.
    MergedVertex merged(Index u, Index v) const;
    // c2: the cost of merging u into v.
    bool withinLimit(Index u, Index v, Index c, double c2) const;
    void push(Index u, Index v, Index c, double c2);
    bool stale(const Candidate& candidate) const;
    // Drops the stale candidates once they are most of the heap.
    void purgeIfStale();
    bool tryCollapse(Index u, Index v);
    Index cornerOfEdge(Index u, Index v) const;
    void nextMark();
    bool linkConditionHolds(Index c, bool moving);
    bool shapesHold(Index u, Index v, Index c, bool moving);
    bool clearOfOthers();
    // The witnesses of u and v lie within the limit of the new triangles
    // or of those near them; picks the one farther from the new ones.
    bool witnessesHold(Index u, Index v);
    // The quadric error allowed, squared.
    double quadricLimit() const;
    bool hasShortEdge(const Shape& shape) const;
    bool pairApart(const Shape& a, const Shape& b) const;
    Shape shapeOf(Index t) const;
    static void setNormals(Shape& shape);
    void apply(Index c, Index v, double error);

    EditMesh& mesh_;
    TriangleGrid& grid_;
    const std::vector<Triangle3>* fixed_;
    CollapseOrder order_;
    CollapseLimits limits_;
    // A heap of candidates, the cheapest on top (std::greater).
    std::vector<Candidate> heap_;
    std::size_t purgeAt_ = 0;
    double largestError_ = 0.0;
    bool stopped_ = false;

    // The collapse being weighed: u merges into v, which goes to placed_.
    Index movingU_ = EditMesh::kNone, movingV_ = EditMesh::kNone;
    Point3f placed_;
    Point3f witness_;               // v's witness after the collapse
    std::vector<Shape> fan_;        // triangles at u (and v, if it moves) that stay
    std::vector<Box3> boxes_;       // theirs, with the margin
    std::vector<Shape> near_;       // the other triangles near them
    std::vector<Index> vanishing_;  // the two that vanish
    CollapseMarks ownMarks_;
    CollapseMarks& marks_;
};

}  // namespace velmora
