/*
 * Thins a triangle mesh by merging vertices along edges, taking either the shortest edge first
 * (cleaning) or the least quadric error first (simplifying). consider() puts the edges at a vertex
 * on a heap; run() pops them cheapest first and hands them to tryCollapse(). That weighs the merge
 * in scratch members such as the marks, fan_, near_ and placed_, filled by one check and read by
 * the next, and changes mesh and grid in apply() once the checks have passed. Entries whose
 * vertices have changed since are not searched for in the heap: their stamps give them away when
 * they come up.
 */
#include "mesh/edge_collapser.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace velmora {

namespace {

// Below this quality a triangle's normal says little (rounding turns it), so
// its turn is judged against the surface around it instead.
constexpr double kTrustedNormalQuality = 0.05;

// Cleaning takes the edges of triangles below this quality as well.
constexpr double kPoorQuality = 0.1;

// A merge whose error at v is within half the limit (as a distance) keeps
// v where it is: moving v weighs its triangles too, for little gain.
constexpr double kPlacedErrorShare = 0.5 * 0.5;

// keepGoing is asked after this many candidates.
constexpr std::size_t kCandidatesPerQuestion = 4096;

// A heap smaller than this is never purged of stale candidates.
constexpr std::size_t kLeastPurge = 1 << 16;

}  // namespace

// The mesh, the grid, the fixed triangles and any marks passed in are held by reference or
// pointer, so they must outlive the collapser; the limits are copied. The heap starts empty, so
// run() does nothing until consider() has been called.
EdgeCollapser::EdgeCollapser(EditMesh& mesh, TriangleGrid& grid, CollapseOrder order,
                             const CollapseLimits& limits, const std::vector<Triangle3>* fixed,
                             CollapseMarks* marks)
    : mesh_(mesh),
      grid_(grid),
      fixed_(fixed),
      order_(order),
      limits_(limits),
      marks_(marks ? *marks : ownMarks_) {}

bool EdgeCollapser::placeable(Index u, Index v) const {
    return order_ == CollapseOrder::leastError && limits_.placeMerged && !mesh_.onBase(u) &&
           !mesh_.onBase(v);
}

// The test compares squares: with a quadricLimit() of 4 (a distance of 2), v stays put while its
// error is at most 1.
MergedVertex EdgeCollapser::merged(Index u, Index v) const {
    const Quadric q = mesh_.quadric(u) + mesh_.quadric(v);
    const double atV = q.error(mesh_.point(v));
    if (placeable(u, v) && atV > kPlacedErrorShare * quadricLimit())
        return mergedVertex(q, mesh_.position(u), mesh_.position(v), limits_.band);
    return {mesh_.position(v), atV};
}

// Both orders give a squared measure, so costs are compared with squared limits and no root is
// taken.
double EdgeCollapser::cost(Index u, Index v) const {
    if (order_ == CollapseOrder::shortestEdge)
        return squaredLength(mesh_.point(u) - mesh_.point(v));
    return merged(u, v).error;
}

double EdgeCollapser::quadricLimit() const {
    const double limit = limits_.quadricScale * limits_.maxError;
    return limit * limit;
}

// c is the corner facing the edge u → v and must be live, since the sliver rule reads the
// triangles on both sides of the edge. One poor side is enough.
bool EdgeCollapser::withinLimit(Index u, Index v, Index c, double c2) const {
    if (order_ == CollapseOrder::leastError) return c2 <= quadricLimit();
    if (c2 <= limits_.maxEdge * limits_.maxEdge) return true;
    // A longer edge of a sliver goes when the surface hardly moves.
    const double quality =
        std::min(triangleQuality(mesh_.triangle(EditMesh::triangleOf(c))),
                 triangleQuality(mesh_.triangle(EditMesh::triangleOf(mesh_.opposite(c)))));
    // The quadric error is held against maxEdge here: with maxEdge 0.1, a sliver's edge of length
    // 3 may still go if the error at v is at most 0.01.
    return quality < kPoorQuality && (mesh_.quadric(u) + mesh_.quadric(v)).error(mesh_.point(v)) <=
                                         limits_.maxEdge * limits_.maxEdge;
}

void EdgeCollapser::push(Index u, Index v, Index c, double c2) {
    // Merging a base vertex into one off the base would pull the base out of its plane.
    if (mesh_.onBase(u) && !mesh_.onBase(v)) return;
    if (!withinLimit(u, v, c, c2)) return;
    // The float cost sets the order in the heap; tryCollapse() works the cost out again in double
    // before it checks the limit.
    heap_.push_back({static_cast<float>(c2), u, v, mesh_.stamp(u), mesh_.stamp(v)});
    std::push_heap(heap_.begin(), heap_.end(), std::greater<Candidate>());
    purgeIfStale();
}

void EdgeCollapser::renumber(const std::vector<Index>& number) {
    // Stamps move with their vertices.
    std::erase_if(heap_, [this, &number](Candidate& candidate) {
        // The numbers are replaced before stale() runs, as it looks the vertices up in the mesh
        // already compacted.
        candidate.u = number[candidate.u];
        candidate.v = number[candidate.v];
        return candidate.u == EditMesh::kNone || candidate.v == EditMesh::kNone || stale(candidate);
    });
    // Of equal costs the lower numbers first: the order may have changed.
    std::make_heap(heap_.begin(), heap_.end(), std::greater<Candidate>());
}

// EditMesh::collapse() raises the stamps of both ends, so entries made before a merge no longer
// match the vertex that survives it.
bool EdgeCollapser::stale(const Candidate& candidate) const {
    return !mesh_.vertexAlive(candidate.u) || !mesh_.vertexAlive(candidate.v) ||
           mesh_.stamp(candidate.u) != candidate.stampU ||
           mesh_.stamp(candidate.v) != candidate.stampV;
}

void EdgeCollapser::purgeIfStale() {
    // purgeAt_ starts at 0, so the first push goes on from here and sets the real threshold.
    if (heap_.size() < purgeAt_) return;
    std::erase_if(heap_, [this](const Candidate& candidate) { return stale(candidate); });
    std::make_heap(heap_.begin(), heap_.end(), std::greater<Candidate>());
    // Each live edge has a candidate or two: purge again once the heap has
    // grown well beyond that.
    purgeAt_ = std::max<std::size_t>(kLeastPurge, 2 * heap_.size() + 4 * mesh_.liveVertices());
    if (heap_.capacity() > 2 * purgeAt_) {
        heap_.shrink_to_fit();
        heap_.reserve(purgeAt_);
    }
}

// When both directions are open, the cheaper one goes in alone, because run() tries the other way
// round too if the first fails. Edges with an end that is not complete are left out until
// consider() is called again.
void EdgeCollapser::consider(Index v) {
    if (!mesh_.vertexAlive(v) || !mesh_.complete(v)) return;
    mesh_.forEachCornerAround(v, [this, v](Index corner) {
        // The edge v → w faces prev(corner).
        const Index w = mesh_.vertexAt(EditMesh::next(corner));
        if (!mesh_.complete(w)) return;
        const Index facing = EditMesh::prev(corner);
        // At least one direction is open: with v on the base and w off it, w can merge into v but
        // not v into w.
        const bool forward = !mesh_.onBase(v) || mesh_.onBase(w);
        const bool backward = !mesh_.onBase(w) || mesh_.onBase(v);
        if (forward && backward) {
            const double toW = cost(v, w), toV = cost(w, v);
            if (toW <= toV)
                push(v, w, facing, toW);
            else
                push(w, v, mesh_.opposite(facing), toV);
        } else if (forward) {
            push(v, w, facing, cost(v, w));
        } else if (backward) {
            // Seen from the opposite corner the same edge runs w → v, which is the direction
            // push() expects.
            push(w, v, mesh_.opposite(facing), cost(w, v));
        }
    });
}

// A candidate that fails is dropped; its edge comes back when consider() runs at one of its ends,
// as apply() does for the kept vertex. A collapse takes two triangles, so the count may end one
// below the target: from 102 with a target of 101 to 100.
std::size_t EdgeCollapser::run(std::size_t targetTriangles,
                               const std::function<bool()>& keepGoing) {
    std::size_t done = 0, looked = 0;
    stopped_ = false;
    while (!heap_.empty() && mesh_.liveTriangles() > targetTriangles) {
        // Stale candidates count as looked at too, so a long run of them can still be interrupted.
        if (keepGoing && ++looked % kCandidatesPerQuestion == 0 && !keepGoing()) {
            stopped_ = true;
            break;
        }
        std::pop_heap(heap_.begin(), heap_.end(), std::greater<Candidate>());
        const Candidate candidate = heap_.back();
        heap_.pop_back();
        if (stale(candidate)) continue;
        // Merging v into u may hold where u into v fails, since other triangles change when the
        // kept vertex stays in place.
        if (tryCollapse(candidate.u, candidate.v) || tryCollapse(candidate.v, candidate.u)) ++done;
    }
    return done;
}

// Gives the corner c with u at next(c) and v at prev(c), or kNone when the two are not neighbours.
EdgeCollapser::Index EdgeCollapser::cornerOfEdge(Index u, Index v) const {
    Index found = EditMesh::kNone;
    mesh_.forEachCornerAround(u, [&](Index corner) {
        if (mesh_.vertexAt(EditMesh::next(corner)) == v) found = EditMesh::prev(corner);
    });
    return found;
}

// Raising current voids the old marks at once, so the arrays need no clearing for each candidate.
// It must run before linkConditionHolds() and shapesHold(), which write marks with the new number.
void EdgeCollapser::nextMark() {
    std::vector<std::uint32_t>& vertexMark = marks_.vertex;
    std::vector<std::uint32_t>& triangleMark = marks_.triangle;
    // A quarter extra avoids a resize for each new slot: 1000 slots give 1250 marks. New marks are
    // 0, which current is not during a weighing.
    if (vertexMark.size() < mesh_.vertexSlots())
        vertexMark.resize(mesh_.vertexSlots() + mesh_.vertexSlots() / 4, 0);
    if (triangleMark.size() < mesh_.triangleSlots())
        triangleMark.resize(mesh_.triangleSlots() + mesh_.triangleSlots() / 4, 0);
    // When the counter wraps to 0, marks from long ago could match again, so they are cleared and
    // counting restarts at 1.
    if (++marks_.current == 0) {
        std::fill(vertexMark.begin(), vertexMark.end(), 0u);
        std::fill(triangleMark.begin(), triangleMark.end(), 0u);
        marks_.current = 1;
    }
}

// Marks u's neighbours, then counts the neighbours of v that carry the mark. These must be just x
// and y, which face the edge: a third would leave its edge to v with four triangles after the
// merge.
bool EdgeCollapser::linkConditionHolds(Index c, bool moving) {
    const Index u = mesh_.vertexAt(EditMesh::next(c));
    const Index v = mesh_.vertexAt(EditMesh::prev(c));
    const Index x = mesh_.vertexAt(c);
    const Index y = mesh_.vertexAt(mesh_.opposite(c));
    if (x == y) return false;
    int degreeU = 0, degreeV = 0, common = 0;
    bool lockedNeighbour = false;
    mesh_.forEachCornerAround(u, [&](Index corner) {
        const Index w = mesh_.vertexAt(EditMesh::next(corner));
        marks_.vertex[w] = marks_.current;
        lockedNeighbour = lockedNeighbour || mesh_.locked(w);
        ++degreeU;
    });
    // The new triangles have their corners at u's neighbours, and at v's
    // when v moves.
    if (lockedNeighbour) return false;
    mesh_.forEachCornerAround(v, [&](Index corner) {
        const Index w = mesh_.vertexAt(EditMesh::next(corner));
        if (marks_.vertex[w] == marks_.current) ++common;
        lockedNeighbour = lockedNeighbour || (moving && mesh_.locked(w));
        ++degreeV;
    });
    if (lockedNeighbour) return false;
    // The kept vertex ends with degreeU + degreeV - 4 neighbours: 6 and 6 give 8, while 3 and 3
    // give 2, too few for a closed fan. x and y lose one triangle each, so they need more than
    // three to keep three.
    return common == 2 && degreeU + degreeV - 4 >= 3 && mesh_.degree(x) > 3 && mesh_.degree(y) > 3;
}

// A triangle without area gets a zero unit normal instead of a division by zero; plane and sector
// tests that use it then prove nothing.
void EdgeCollapser::setNormals(Shape& shape) {
    shape.normal = areaNormal(shape.points);
    const double l = length(shape.normal);
    shape.unitNormal = l > 0.0 ? (1.0 / l) * shape.normal : Vector3{};
    shape.hasNormals = true;
}

// Reads movingU_, movingV_ and placed_, which must be set before, while the mesh still holds the
// old state. Corners at u become v's, and corners at v take the place v is going to.
EdgeCollapser::Shape EdgeCollapser::shapeOf(Index t) const {
    Shape shape;
    shape.t = t;
    shape.vertices = mesh_.triangleVertices(t);
    for (Index& corner : shape.vertices)
        if (corner == movingU_) corner = movingV_;
    for (int n = 0; n < 3; ++n)
        shape.points[n] =
            shape.vertices[n] == movingV_ ? toVector3(placed_) : mesh_.point(shape.vertices[n]);
    setNormals(shape);
    return shape;
}

// Works out the triangles that stay, as they would be after the merge, into fan_, and gives up at
// the first bad one. If v stays put, its other triangles do not change and are not gathered.
bool EdgeCollapser::shapesHold(Index u, Index v, Index c, bool moving) {
    fan_.clear();
    vanishing_ = {EditMesh::triangleOf(c), EditMesh::triangleOf(mesh_.opposite(c))};
    Vector3 surfaceNormal{};
    std::array<Index, 64> before{};
    std::size_t count = 0;
    bool small = true;
    const auto gather = [&](Index w) {
        mesh_.forEachCornerAround(w, [&](Index corner) {
            const Index t = EditMesh::triangleOf(corner);
            // The two vanishing triangles are met from both u and v; the mark keeps them from
            // counting twice in surfaceNormal. It also tells clearOfOthers() which old triangles
            // to pass over.
            if (marks_.triangle[t] == marks_.current) return;
            surfaceNormal = surfaceNormal + areaNormal(mesh_.triangle(t));
            marks_.triangle[t] = marks_.current;
            if (t == vanishing_[0] || t == vanishing_[1]) return;
            if (count < before.size())
                before[count++] = t;
            else
                small = false;
        });
    };
    gather(u);
    if (moving) gather(v);
    // With more than 64 changed triangles the merge is refused rather than checked in part.
    if (!small) return false;
    movingU_ = u;
    movingV_ = v;
    // The surface must stay near where u was, and where v was when it moves;
    // and v must stay near the surface it leaves.
    const Vector3 removed = mesh_.point(u), left = mesh_.point(v), placed = toVector3(placed_);
    // INFINITY stands for a distance still to be shown, 0 for one that passes by itself because v
    // does not move.
    double nearestRemoved = INFINITY, nearestLeft = moving ? INFINITY : 0.0;
    double nearestPlaced = moving ? INFINITY : 0.0;
    if (moving)
        for (const Index t : vanishing_)
            nearestPlaced =
                std::min(nearestPlaced, squaredDistanceToTriangle(placed, mesh_.triangle(t)));
    for (std::size_t n = 0; n < count; ++n) {
        const Triangle3 old = mesh_.triangle(before[n]);
        if (moving) nearestPlaced = std::min(nearestPlaced, squaredDistanceToTriangle(placed, old));
        const Shape after = shapeOf(before[n]);
        if (order_ == CollapseOrder::shortestEdge && hasShortEdge(after)) {
            // A sliver still: later collapses remove it.
            fan_.push_back(after);
            fan_.back().sliver = true;
            continue;
        }
        const Vector3 normalBefore = areaNormal(old);
        const double qualityBefore = triangleQuality(old);
        const double qualityAfter = triangleQuality(after.points);
        // The negated comparison refuses NaN as well; the same form guards the cosine below, where
        // a zero reference gives 0 / 0.
        if (!(qualityAfter > 0.0)) return false;
        // With minQuality 0.2, a triangle going from 0.5 to 0.15 is refused, while one going from
        // 0.1 to 0.12 passes because it got better.
        if (qualityAfter < std::min(limits_.minQuality, qualityBefore)) return false;
        const bool trusted = qualityBefore >= kTrustedNormalQuality;
        // A poor triangle is measured against the summed area normals around the merge and need
        // only stay within a right angle of them.
        const Vector3 reference = trusted ? normalBefore : surfaceNormal;
        const double cosine =
            dot(after.normal, reference) / (length(after.normal) * length(reference));
        if (!(cosine > (trusted ? limits_.minNormalCosine : 0.0))) return false;
        if (order_ == CollapseOrder::leastError) {
            nearestRemoved =
                std::min(nearestRemoved, squaredDistanceToTriangle(removed, after.points));
            if (moving)
                nearestLeft = std::min(nearestLeft, squaredDistanceToTriangle(left, after.points));
        }
        fan_.push_back(after);
    }
    const double limit = limits_.maxError * limits_.maxError;
    // The nearest triangle counts, so one within the limit is enough for each of the three points.
    return order_ != CollapseOrder::leastError ||
           (nearestRemoved <= limit && nearestLeft <= limit && nearestPlaced <= limit);
}

namespace {

// The points lie beyond margin on one side of the plane through origin with
// the unit normal (a zero normal has no sides).
bool allBeyondPlane(const Vector3& origin, const Vector3& unitNormal, double margin,
                    std::initializer_list<Vector3> points) {
    bool above = true, below = true;
    for (const Vector3& p : points) {
        // With a unit normal, d is the signed distance from the plane. One point within margin of
        // it, or points on both sides, clears both flags.
        const double d = dot(p - origin, unitNormal);
        above = above && d > margin;
        below = below && d < -margin;
    }
    return above || below;
}

// Two triangles s a1 a2 and s b1 b2 facing about the same way, seen along
// their mean normal: when neither sector at s holds a corner of the other,
// with a small angle to spare, they meet only at s. The sines are compared
// squared, so that no direction needs its length.
bool sectorsApart(const Vector3& s, const Vector3& a1, const Vector3& a2, const Vector3& normalA,
                  const Vector3& b1, const Vector3& b2, const Vector3& normalB) {
    constexpr double kLeastSine = 1e-6;
    // Above 0.25 the sum of two unit normals is longer than the root of 2 + 2 * 0.25, about 1.58,
    // so it gives a steady direction to look along. A zero normal fails here.
    if (!(dot(normalA, normalB) > 0.25)) return false;
    const Vector3 n = normalA + normalB;
    const Vector3 da1 = a1 - s, da2 = a2 - s, db1 = b1 - s, db2 = b2 - s;
    const double la1 = squaredLength(da1), la2 = squaredLength(da2), lb1 = squaredLength(db1),
                 lb2 = squaredLength(db2);
    // p turns towards q by more than the least sine (sign +1), or the other
    // way (sign −1).
    const auto turns = [&n](const Vector3& p, double lp, const Vector3& q, double lq, double sign) {
        // t grows with the lengths of p and q, so its square is held against theirs: for lengths 2
        // and 3, t must exceed 6e-6. A side of length zero gives t = 0 and counts as no turn.
        const double t = sign * dot(n, cross(p, q));
        return t > 0.0 && t * t > kLeastSine * kLeastSine * lp * lq;
    };
    // Both sectors must turn the right way and stay below a half turn.
    if (!turns(da1, la1, da2, la2, 1.0) || !turns(db1, lb1, db2, lb2, 1.0)) return false;
    const auto outside = [&turns](const Vector3& p, double lp, const Vector3& q, double lq,
                                  const Vector3& x, double lx) {
        // x is outside when it comes before p or after q. On either side of the sector itself it
        // counts as inside.
        return turns(p, lp, x, lx, -1.0) || turns(x, lx, q, lq, -1.0);
    };
    // Both sectors are tested, since one may lie wholly inside the other, and then only the inner
    // one's corners show it.
    return outside(da1, la1, da2, la2, db1, lb1) && outside(da1, la1, da2, la2, db2, lb2) &&
           outside(db1, lb1, db2, lb2, da1, la1) && outside(db1, lb1, db2, lb2, da2, la2);
}

}  // namespace

// Picks the test by the number of shared vertices, since triangles rightly touch there. Both
// shapes need their normals set. Cheap plane tests come before the distance tests.
bool EdgeCollapser::pairApart(const Shape& a, const Shape& b) const {
    int shared = 0, inA = 0, inB = 0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (a.vertices[i] == b.vertices[j]) {
                ++shared;
                // The bits name the shared corners: corners 0 and 2 of a give inA = 5, and 7 & ~5
                // = 2 then names corner 1 as the one left over.
                inA |= 1 << i;
                inB |= 1 << j;
            }
    const double margin = a.sliver || b.sliver ? 0.0 : limits_.margin;
    const Triangle3 &pa = a.points, &pb = b.points;
    switch (shared) {
        // Fixed triangles end up here, as their kNone corners match no live vertex.
        case 0:
            if (allBeyondPlane(pa[0], a.unitNormal, margin, {pb[0], pb[1], pb[2]}) ||
                allBeyondPlane(pb[0], b.unitNormal, margin, {pa[0], pa[1], pa[2]}))
                return true;
            return trianglesApart(pa, pb, margin);
        case 1: {
            // Sharing one corner, two triangles meet elsewhere only where
            // the edge across from it in one reaches the other.
            const int i = inA == 1 ? 0 : inA == 2 ? 1 : 2;
            const int j = inB == 1 ? 0 : inB == 2 ? 1 : 2;
            const Vector3 &a1 = pa[(i + 1) % 3], &a2 = pa[(i + 2) % 3];
            const Vector3 &b1 = pb[(j + 1) % 3], &b2 = pb[(j + 2) % 3];
            // This settles neighbours lying in one plane, where the plane tests can't help because
            // the distances are about 0.
            if (sectorsApart(pa[i], a1, a2, a.unitNormal, b1, b2, b.unitNormal)) return true;
            const bool farA = allBeyondPlane(pb[j], b.unitNormal, margin, {a1, a2});
            const bool farB = allBeyondPlane(pa[i], a.unitNormal, margin, {b1, b2});
            if (farA && farB) return true;
            return (farA || segmentApart(a1, a2, pb, margin)) &&
                   (farB || segmentApart(b1, b2, pa, margin));
        }
        case 2: {
            // Sharing an edge, they meet elsewhere only when folded flat.
            const int i = (7 & ~inA) == 1 ? 0 : (7 & ~inA) == 2 ? 1 : 2;
            const int j = (7 & ~inB) == 1 ? 0 : (7 & ~inB) == 2 ? 1 : 2;
            const double m2 = margin * margin;
            // Only the unshared corner of each can reach the other. Flat neighbours fail the plane
            // test but pass on distance.
            return (allBeyondPlane(pb[(j + 1) % 3], b.unitNormal, margin, {pa[i]}) ||
                    squaredDistanceToTriangle(pa[i], pb) > m2) &&
                   (allBeyondPlane(pa[(i + 1) % 3], a.unitNormal, margin, {pb[j]}) ||
                    squaredDistanceToTriangle(pb[j], pa) > m2);
        }
        default:
            // Three shared vertices mean two triangles on the same corners, which can't be apart.
            return false;
    }
}

// Strictly shorter: an edge of exactly maxEdge makes no sliver, though withinLimit() still lets it
// collapse.
bool EdgeCollapser::hasShortEdge(const Shape& shape) const {
    const double limit = limits_.maxEdge * limits_.maxEdge;
    const Triangle3& p = shape.points;
    return squaredLength(p[1] - p[0]) < limit || squaredLength(p[2] - p[1]) < limit ||
           squaredLength(p[0] - p[2]) < limit;
}

bool EdgeCollapser::clearOfOthers() {
    const bool cleaning = order_ == CollapseOrder::shortestEdge;
    // The triangles near the new fan, found once for all of it.
    boxes_.clear();
    Box3 all{};
    for (std::size_t n = 0; n < fan_.size(); ++n) {
        boxes_.push_back(boxOf(fan_[n].points, limits_.margin));
        const Box3& b = boxes_.back();
        // The first box is taken as it is, so the starting value of all can't widen the search.
        all = n == 0 ? b
                     : Box3{{std::min(all.low.x, b.low.x), std::min(all.low.y, b.low.y),
                             std::min(all.low.z, b.low.z)},
                            {std::max(all.high.x, b.high.x), std::max(all.high.y, b.high.y),
                             std::max(all.high.z, b.high.z)}};
    }
    near_.clear();
    grid_.forEachMeeting(all, [&](Index other) {
        // A fixed triangle has no corner in this mesh.
        const bool fixed = other >= TriangleGrid::kFirstFixed;
        // Marked triangles are replaced or removed by the merge, so their old shapes don't count.
        // fixed is tested first because a fixed number has no mark to look up.
        if (!fixed && marks_.triangle[other] == marks_.current) return;
        Shape shape{other,
                    fixed ? std::array<Index, 3>{EditMesh::kNone, EditMesh::kNone, EditMesh::kNone}
                          : mesh_.triangleVertices(other),
                    fixed ? (*fixed_)[other - TriangleGrid::kFirstFixed] : mesh_.triangle(other),
                    {},
                    {},
                    false};
        shape.sliver = cleaning && hasShortEdge(shape);
        // Its normals when a pair needs them.
        near_.push_back(shape);
    });
    for (std::size_t n = 0; n < fan_.size(); ++n) {
        const Shape& shape = fan_[n];
        const Box3& box = boxes_[n];
        for (Shape& other : near_) {
            const Triangle3& p = other.points;
            // The box already includes the margin, so a triangle wholly past one side of it is far
            // enough away and needs no normal.
            const auto outside = [](double low, double high, double a, double b, double c) {
                return (a < low && b < low && c < low) || (a > high && b > high && c > high);
            };
            if (outside(box.low.x, box.high.x, p[0].x, p[1].x, p[2].x) ||
                outside(box.low.y, box.high.y, p[0].y, p[1].y, p[2].y) ||
                outside(box.low.z, box.high.z, p[0].z, p[1].z, p[2].z))
                continue;
            if (!other.hasNormals) setNormals(other);
            if (!pairApart(shape, other)) return false;
        }
        // New triangles can run into each other too, so each pair in the fan is tested once.
        for (std::size_t m = n + 1; m < fan_.size(); ++m)
            if (!pairApart(shape, fan_[m])) return false;
    }
    return true;
}

bool EdgeCollapser::witnessesHold(Index u, Index v) {
    witness_ = mesh_.witness(v);
    if (order_ != CollapseOrder::leastError) return true;
    const double limit = limits_.maxError * limits_.maxError;
    const auto nearest = [](const Vector3& p, const std::vector<Shape>& shapes, double enough) {
        double best = INFINITY;
        for (const Shape& shape : shapes) {
            best = std::min(best, squaredDistanceToTriangle(p, shape.points));
            if (best <= enough) break;
        }
        return best;
    };
    double farthest = -1.0;
    for (const Point3f& witness : {mesh_.witness(v), mesh_.witness(u)}) {
        const Vector3 p = toVector3(witness);
        // The -1 can't stop the search early, as the exact distance decides which witness is kept.
        // Against near_ a yes or no will do, so that search stops at the first triangle within the
        // limit.
        const double toFan = nearest(p, fan_, -1.0);
        if (!(toFan <= limit) && !(nearest(p, near_, limit) <= limit)) return false;
        // v's witness comes first and the comparison is strict, so a tie keeps it.
        if (toFan > farthest) {
            farthest = toFan;
            witness_ = witness;
        }
    }
    return true;
}

// Things may have changed since the push, so locks, the edge itself and the cost are checked here
// again. A refusal leaves mesh and grid as they were.
bool EdgeCollapser::tryCollapse(Index u, Index v) {
    if (!mesh_.complete(u) || !mesh_.complete(v)) return false;
    if (mesh_.locked(u) || mesh_.locked(v)) return false;
    if (mesh_.onBase(u) && !mesh_.onBase(v)) return false;
    const Index c = cornerOfEdge(u, v);
    if (c == EditMesh::kNone) return false;
    const MergedVertex kept = order_ == CollapseOrder::leastError
                                  ? merged(u, v)
                                  : MergedVertex{mesh_.position(v), cost(u, v)};
    if (!withinLimit(u, v, c, kept.error)) return false;
    const bool moving = !(kept.position == mesh_.position(v));
    placed_ = kept.position;
    nextMark();
    if (!linkConditionHolds(c, moving)) return false;
    // The order matters: shapesHold() fills fan_ and the triangle marks, clearOfOthers() reads
    // them and fills near_, and witnessesHold() reads both lists.
    const bool sound = shapesHold(u, v, c, moving) && clearOfOthers() && witnessesHold(u, v);
    if (sound) apply(c, v, kept.error);
    movingU_ = movingV_ = EditMesh::kNone;
    return sound;
}

void EdgeCollapser::apply(Index c, Index v, double error) {
    if (order_ == CollapseOrder::leastError)
        largestError_ = std::max(largestError_, std::sqrt(error));
    // Changed triangles leave the grid and come back below with their new boxes; the two that
    // vanish do not. When v moves, its own triangles are in fan_ too, so their boxes are renewed
    // as well.
    for (const Shape& shape : fan_) grid_.remove(shape.t);
    for (Index t : vanishing_) grid_.remove(t);
    mesh_.collapse(c);
    mesh_.moveVertex(v, placed_);
    mesh_.setWitness(v, witness_);
    movingU_ = movingV_ = EditMesh::kNone;
    for (const Shape& shape : fan_) grid_.insert(shape.t, boxOf(shape.points, limits_.margin));
    // The collapse raised v's stamp and so voided the old candidates at v; its edges need new ones
    // at their new cost.
    consider(v);
}

}  // namespace velmora
