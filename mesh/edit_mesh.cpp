/*
 * Builds a triangle mesh as corner arrays, merges vertices in it and closes the gaps this leaves.
 * Corner 3 * t + n belongs to triangle t, and opposite_ ties it to the corner facing the same edge
 * from the other side. addTriangle() makes these ties through link(), with unpaired edges waiting
 * in open_. collapse() leaves dead slots behind; compact() removes them and renumbers, so vertex
 * numbers held elsewhere must follow the table it returns.
 */
#include "mesh/edit_mesh.h"

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

// Grows by a quarter plus 256 times more: a full array of 1000 gets room for 1506 when one entry
// is added, 2018 when three are.
template <typename T>
void reserveOneMore(std::vector<T>& array, std::size_t more = 1) {
    if (array.size() + more <= array.capacity()) return;
    array.reserve(array.capacity() + array.capacity() / 4 + 256 * more);
}

// Gives back the room of an array that compaction left far larger than it.
template <typename T>
void trimRoom(std::vector<T>& array) {
    // With 10000 entries, room is given back only above a capacity of 19096.
    if (array.capacity() > array.size() + array.size() / 2 + 4096) array.shrink_to_fit();
}

}  // namespace

void EditMesh::roomForVertex() {
    reserveOneMore(positions_);
    reserveOneMore(witnesses_);
    reserveOneMore(quadrics_);
    reserveOneMore(cornerOf_);
    reserveOneMore(flags_);
    reserveOneMore(stamps_);
}

void EditMesh::roomForTriangle() {
    reserveOneMore(corners_, 3);
    reserveOneMore(opposite_, 3);
}

// The new vertex is its own witness and has no corner until a triangle uses it.
EditMesh::Index EditMesh::addVertex(const Point3f& position, bool onBase) {
    const auto flags = static_cast<std::uint8_t>(kAlive | (onBase ? kOnBase : 0));
    ++liveVertices_;
    roomForVertex();
    positions_.push_back(position);
    witnesses_.push_back(position);
    quadrics_.emplace_back();
    cornerOf_.push_back(kNone);
    flags_.push_back(flags);
    stamps_.push_back(0);
    return static_cast<Index>(positions_.size() - 1);
}

void EditMesh::reserve(std::size_t vertices, std::size_t triangles) {
    positions_.reserve(vertices);
    witnesses_.reserve(vertices);
    quadrics_.reserve(vertices);
    cornerOf_.reserve(vertices);
    flags_.reserve(vertices);
    stamps_.reserve(vertices);
    corners_.reserve(3 * triangles);
    opposite_.reserve(3 * triangles);
}

// The vertices must exist already, and turn the same way round as in the neighbouring triangles,
// or link() finds no partner.
EditMesh::Index EditMesh::addTriangle(Index a, Index b, Index c, Plane plane) {
    const Index t = static_cast<Index>(corners_.size() / 3);
    roomForTriangle();
    corners_.insert(corners_.end(), {a, b, c});
    opposite_.insert(opposite_.end(), {kNone, kNone, kNone});
    const Index first = 3 * t;
    // Corner n faces the edge from corner n + 1 to corner n + 2.
    link(b, c, first);
    link(c, a, first + 1);
    link(a, b, first + 2);
    for (Index n = 0; n < 3; ++n) cornerOf_[corners_[first + n]] = first + n;
    if (plane == Plane::add) {
        const Quadric q = planeQuadric(t);
        for (Index n = 0; n < 3; ++n) quadrics_[corners_[first + n]] += q;
    }
    ++liveTriangles_;
    return t;
}

// Neighbours run along their shared edge in opposite directions. Triangle (0, 1, 2) leaves 1 → 2
// open under corner 0; triangle (2, 1, 3) then brings 2 → 1 at corner 5, and corners 0 and 5
// become opposites.
void EditMesh::link(Index from, Index to, Index corner) {
    const Index across = open_.take(to, from);
    if (across == OpenEdges::kNone) {
        open_.put(from, to, corner);
        return;
    }
    opposite_[corner] = across;
    opposite_[across] = corner;
}

Quadric EditMesh::planeQuadric(Index t) const {
    const Triangle3 corners = triangle(t);
    const Vector3 normal = areaNormal(corners);
    const double doubleArea = length(normal);
    if (!(doubleArea > 0.0)) return {};
    Quadric plane = Quadric::ofPlane((1.0 / doubleArea) * normal, corners[0]);
    const double area = 0.5 * doubleArea;
    if (area < planeArea_) {
        // Small triangles count in proportion: with planeArea_ 2, an area of 0.5 gives weight
        // 0.25.
        const double weight = area / planeArea_;
        for (double* q : {&plane.xx, &plane.xy, &plane.xz, &plane.xw, &plane.yy, &plane.yz,
                          &plane.yw, &plane.zz, &plane.zw, &plane.ww})
            *q *= weight;
    }
    return plane;
}

// Checks nothing itself: both triangles at the edge need neighbours across their other edges, and
// the caller must have tested the link condition.
void EditMesh::collapse(Index c) {
    const Index u = corners_[next(c)];
    const Index v = corners_[prev(c)];
    const Index x = corners_[c];
    const Index o = opposite_[c];
    const Index y = corners_[o];
    const Index a = opposite_[prev(c)];   // across x → u
    const Index b = opposite_[next(c)];   // across v → x
    const Index cc = opposite_[prev(o)];  // across y → v
    const Index d = opposite_[next(o)];   // across u → y

    // Done first, while the links around u are still whole.
    forEachCornerAround(u, [this, v](Index corner) { corners_[corner] = v; });
    // The neighbours across x → u and v → x now share the edge between x and v, so they face each
    // other; likewise at y.
    opposite_[a] = b;
    opposite_[b] = a;
    opposite_[cc] = d;
    opposite_[d] = cc;
    // The old entries may name corners of the two dying triangles. In the surviving neighbour, a
    // faces u → x, so next(a) is at u, by now v, and prev(a) is at x.
    cornerOf_[x] = prev(a);
    cornerOf_[v] = next(a);
    cornerOf_[y] = prev(cc);
    for (Index t : {triangleOf(c), triangleOf(o)})
        for (Index n = 0; n < 3; ++n) {
            corners_[3 * t + n] = kNone;
            opposite_[3 * t + n] = kNone;
        }
    ++collapses_;
    quadrics_[v] += quadrics_[u];
    flags_[u] = 0;
    cornerOf_[u] = kNone;
    // New stamps void what was worked out for either vertex before, such as EdgeCollapser's
    // candidates.
    ++stamps_[u];
    ++stamps_[v];
    --liveVertices_;
    liveTriangles_ -= 2;
}

// Swapping gives the memory back, which clear() would not. collapse() and compact() read these
// arrays and can't be used afterwards.
void EditMesh::freeLinks() {
    std::vector<Index>().swap(opposite_);
    std::vector<Index>().swap(cornerOf_);
    std::vector<std::uint32_t>().swap(stamps_);
    open_ = OpenEdges();
}

std::vector<EditMesh::Index> EditMesh::compact() {
    std::vector<Index> vertexNumber(positions_.size(), kNone);
    Index vertices = 0;
    for (Index v = 0; v < positions_.size(); ++v) {
        if (!vertexAlive(v)) continue;
        vertexNumber[v] = vertices;
        // vertices never exceeds v, so no unread slot is overwritten. If vertex 1 of 0 to 3 is
        // dead, the numbers are 0, kNone, 1, 2.
        positions_[vertices] = positions_[v];
        witnesses_[vertices] = witnesses_[v];
        quadrics_[vertices] = quadrics_[v];
        flags_[vertices] = flags_[v];
        stamps_[vertices] = stamps_[v];
        cornerOf_[vertices] = cornerOf_[v];
        ++vertices;
    }
    cornerOf_.resize(vertices);
    positions_.resize(vertices);
    witnesses_.resize(vertices);
    quadrics_.resize(vertices);
    flags_.resize(vertices);
    stamps_.resize(vertices);
    trimRoom(cornerOf_);
    trimRoom(positions_);
    trimRoom(witnesses_);
    trimRoom(quadrics_);
    trimRoom(flags_);
    trimRoom(stamps_);

    std::vector<Index> triangleNumber(corners_.size() / 3, kNone);
    Index triangles = 0;
    // Numbered in full before corners move, because opposite_ may point to later triangles.
    for (Index t = 0; t < triangleNumber.size(); ++t)
        if (triangleAlive(t)) triangleNumber[t] = triangles++;
    const auto newCorner = [&triangleNumber](Index corner) {
        // Corner 17 is corner 2 of triangle 5; if that becomes triangle 3, the corner becomes 3 *
        // 3 + 2 = 11.
        return corner == kNone ? kNone : 3 * triangleNumber[corner / 3] + corner % 3;
    };
    for (Index t = 0; t < triangleNumber.size(); ++t) {
        if (triangleNumber[t] == kNone) continue;
        for (Index n = 0; n < 3; ++n) {
            corners_[3 * triangleNumber[t] + n] = vertexNumber[corners_[3 * t + n]];
            opposite_[3 * triangleNumber[t] + n] = newCorner(opposite_[3 * t + n]);
        }
    }
    corners_.resize(3 * triangles);
    opposite_.resize(3 * triangles);
    trimRoom(corners_);
    trimRoom(opposite_);
    for (Index& corner : cornerOf_) corner = newCorner(corner);
    // Edges still waiting for a neighbour are renumbered too, so later triangles can still be
    // linked to them.
    open_.remapCorners(newCorner);
    open_.remapVertices([&vertexNumber](Index v) { return vertexNumber[v]; });
    return vertexNumber;
}

}  // namespace velmora
