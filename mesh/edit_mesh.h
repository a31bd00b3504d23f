// A closed, oriented triangle mesh being edited, as a corner table: corner
// 3t + n is corner n of triangle t, at vertex vertexAt(c); opposite(c) is
// the corner of the neighbouring triangle across the edge that c faces.
// Triangles stream in and are linked to their neighbours as they come;
// vertices whose triangles have all arrived are marked complete, and only
// those take part in edits. An edge collapse merges one vertex into a
// neighbour, which keeps its position or moves to a better one; the slots
// it frees stay dead until the mesh is compacted, so that the vertices and
// triangles keep the order they were made in, which is the order of the
// space they fill.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "fractal/view_state.h"
#include "mesh/open_edges.h"
#include "mesh/quadric.h"
#include "mesh/triangle_geometry.h"

namespace velmora {

class EditMesh {
public:
    using Index = std::uint32_t;
    static constexpr Index kNone = 0xffffffffu;

    // planeArea: the triangle area from which a triangle's plane counts
    // fully in its corners' quadrics; smaller triangles, whose normals
    // rounding decides, count by their share of it.
    explicit EditMesh(double planeArea = 0.0) : planeArea_(planeArea) {}

    // onBase: the vertex lies on the flat base and must stay on it.
    Index addVertex(const Point3f& position, bool onBase = false);
    // Adds a triangle a → b → c (counter-clockwise seen from outside) and
    // links it with the triangles already there. Its plane joins its
    // corners' quadrics unless they hold it already (a mesh copied).
    enum class Plane { add, held };
    Index addTriangle(Index a, Index b, Index c, Plane plane = Plane::add);
    // Room for this many vertices and triangles in all.
    void reserve(std::size_t vertices, std::size_t triangles);
    void markComplete(Index v) { flags_[v] |= kComplete; }
    // A locked vertex stays where it is, and no collapse makes a triangle
    // with a corner at it: the mesh around it is another's to change.
    void lock(Index v) {
        lockedVertices_ += locked(v) ? 0 : 1;
        flags_[v] |= kLocked;
    }
    void unlock(Index v) {
        lockedVertices_ -= locked(v) ? 1 : 0;
        flags_[v] &= static_cast<std::uint8_t>(~kLocked);
    }

    // ---- What there is ----
    std::size_t vertexSlots() const { return positions_.size(); }
    std::size_t triangleSlots() const { return corners_.size() / 3; }
    std::size_t liveVertices() const { return liveVertices_; }
    std::size_t liveTriangles() const { return liveTriangles_; }
    std::size_t openEdges() const { return open_.size(); }
    // Collapses made so far.
    std::size_t collapses() const { return collapses_; }
    std::size_t lockedVertices() const { return lockedVertices_; }

    bool vertexAlive(Index v) const { return (flags_[v] & kAlive) != 0; }
    bool complete(Index v) const { return (flags_[v] & kComplete) != 0; }
    bool onBase(Index v) const { return (flags_[v] & kOnBase) != 0; }
    bool locked(Index v) const { return (flags_[v] & kLocked) != 0; }
    bool triangleAlive(Index t) const { return corners_[3 * t] != kNone; }

    const Point3f& position(Index v) const { return positions_[v]; }
    Vector3 point(Index v) const { return toVector3(positions_[v]); }
    // Of the points of the mesh it was built from that the vertex stands
    // for (its own first position, and those of the vertices merged into
    // it), the one last found farthest from the surface.
    const Point3f& witness(Index v) const { return witnesses_[v]; }
    void setWitness(Index v, const Point3f& point) { witnesses_[v] = point; }
    const Quadric& quadric(Index v) const { return quadrics_[v]; }
    std::uint32_t stamp(Index v) const { return stamps_[v]; }

    Index vertexAt(Index corner) const { return corners_[corner]; }
    Index opposite(Index corner) const { return opposite_[corner]; }
    Index cornerOf(Index v) const { return cornerOf_[v]; }
    static Index triangleOf(Index corner) { return corner / 3; }
    static Index next(Index c) { return c % 3 == 2 ? c - 2 : c + 1; }
    static Index prev(Index c) { return c % 3 == 0 ? c + 2 : c - 1; }
    // The next corner at the same vertex, turning around it; kNone at an
    // open edge.
    Index swing(Index c) const {
        const Index across = opposite_[prev(c)];
        return across == kNone ? kNone : prev(across);
    }

    std::array<Index, 3> triangleVertices(Index t) const {
        return {corners_[3 * t], corners_[3 * t + 1], corners_[3 * t + 2]};
    }
    Triangle3 triangle(Index t) const {
        return {point(corners_[3 * t]), point(corners_[3 * t + 1]), point(corners_[3 * t + 2])};
    }

    // Calls f(corner) for each corner at the complete vertex v, turning once
    // around it.
    template <typename F>
    void forEachCornerAround(Index v, F f) const {
        const Index first = cornerOf_[v];
        Index c = first;
        do {
            f(c);
            c = swing(c);
        } while (c != first && c != kNone);
    }

    int degree(Index v) const {
        int n = 0;
        forEachCornerAround(v, [&n](Index) { ++n; });
        return n;
    }

    // ---- Edits ----
    // Merges u = vertexAt(next(c)) into v = vertexAt(prev(c)); the two
    // triangles on the edge u–v vanish. The caller has checked that the
    // collapse keeps the mesh a 2-manifold.
    void collapse(Index c);

    // A mesh that is only read from now on (its triangles copied
    // elsewhere) gives back what editing needs: the links between its
    // triangles and the vertices' corners and stamps.
    void freeLinks();

    // Drops triangle t from a mesh that is only read from now on: no
    // neighbour is told.
    void forget(Index t) {
        for (Index n = 0; n < 3; ++n) corners_[3 * t + n] = kNone;
        --liveTriangles_;
    }

    // Moves a vertex (the one a collapse kept, to where its merged quadric
    // is least).
    void moveVertex(Index v, const Point3f& position) { positions_[v] = position; }

    // Adds to the vertex's quadric (a plane of a triangle it stood for).
    void addQuadric(Index v, const Quadric& q) { quadrics_[v] += q; }

    // Drops the dead slots; returns the new number of every old vertex
    // (kNone for the dead), triangles keep their order.
    std::vector<Index> compact();

private:
    enum : std::uint8_t { kAlive = 1, kComplete = 2, kOnBase = 4, kLocked = 8 };

    // Room for one more vertex or triangle: the arrays grow by a quarter,
    // not double, as a strip's mesh grows on and on by a little.
    void roomForVertex();
    void roomForTriangle();
    void link(Index from, Index to, Index corner);
    Quadric planeQuadric(Index t) const;

    double planeArea_;
    std::vector<Point3f> positions_;
    std::vector<Point3f> witnesses_;
    std::vector<Quadric> quadrics_;
    std::vector<Index> cornerOf_;
    std::vector<std::uint8_t> flags_;
    std::vector<std::uint32_t> stamps_;
    std::vector<Index> corners_;
    std::vector<Index> opposite_;
    OpenEdges open_;
    std::size_t liveVertices_ = 0;
    std::size_t liveTriangles_ = 0;
    std::size_t collapses_ = 0;
    std::size_t lockedVertices_ = 0;
};

}  // namespace velmora
