// The boundary mesh is shaped in chunks: strips across y, each with its own
// mesh, triangle grid and collapses, so that the strips are shaped on the
// worker threads side by side. A triangle belongs to the strip that holds
// its centre. Vertices within a zone either side of a border between strips
// are locked: no collapse moves them or makes a triangle with a corner at
// them, and no vertex a collapse moves goes into a zone. So every triangle
// a strip changes stays clear of the zone, further from the next strip's
// triangles than the widest of the builder's triangles, and no strip needs
// to see another's to keep the surface free of crossings. The zones are
// shaped at the end, in the whole mesh. The strips are set by the lattice
// alone, so the mesh does not depend on the number of threads.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "mesh/boundary_lattice.h"
#include "mesh/edge_collapser.h"
#include "mesh/edit_mesh.h"
#include "mesh/triangle_grid.h"

namespace velmora {

// How the shaping is measured, in the cloud's units.
struct ShapingScale {
    explicit ShapingScale(const BoundaryLattice& lattice);

    // The widest of a lattice step along the axes.
    double step;
    // The least gap kept between triangles that do not touch.
    double margin() const;
    // The area from which a triangle's plane counts fully in a quadric.
    double planeArea() const;
    // The cell of the triangle grid.
    double gridCell() const;

    // Cleaning: short edges and slivers go.
    CollapseLimits cleaning() const;
    // Simplifying: the surface moves at most share of maxError; with the
    // whole of it, merged vertices move to where their planes are nearest,
    // within the band.
    CollapseLimits simplifying(double maxError, double share, const YBand& band) const;
};

// The most strips a lattice is cut into.
inline constexpr std::size_t kMostShapingChunks = 16;

// The strips of a lattice and the zones at their borders.
// The y by which the strips and the zones take a triangle: the mean of its
// corners' y.
inline double routingY(const std::array<float, 3>& ys) {
    double y = 0.0;
    for (const float corner : ys) y += corner;
    return y / 3.0;
}

class ChunkLayout {
public:
    // The strips the slabs stream into: each as much of the boundary as the
    // next, as the rows of samples weigh it (ordered by j), or as wide as the
    // next without weights.
    explicit ChunkLayout(const BoundaryLattice& lattice,
                         const std::vector<std::uint64_t>& rowWeights = {});

    std::size_t chunks() const { return borders_.size() + 1; }
    // The strip of a triangle whose corners average y.
    std::size_t chunkOf(double y) const;
    // A vertex at y lies in a zone.
    bool inZone(double y) const;
    // Where a strip's vertices may move: its part outside the zones.
    YBand bandOf(std::size_t chunk) const;
    // The y the strip spans (the first and the last reach the lattice's
    // ends).
    double lowOf(std::size_t chunk) const;
    double highOf(std::size_t chunk) const;

    // The borders' zones, shaped once the slabs have streamed: the window
    // around each border from which a zone takes its triangles, and the
    // band within it where it changes them.
    std::size_t zones() const { return borders_.size(); }
    // The zone whose window holds y, or zones() for none.
    std::size_t zoneOf(double y) const;
    YBand zoneBand(std::size_t zone) const;
    double zoneLow(std::size_t zone) const { return borders_[zone] - window_; }
    double zoneHigh(std::size_t zone) const { return borders_[zone] + window_; }

private:
    std::vector<double> borders_;  // rising
    double reach_ = 0.0;           // the lattice's ends lie at ±reach_
    double zone_ = 0.0;            // half its width
    double window_ = 0.0;          // half a zone's window
};

class ShapingChunk {
public:
    using Index = EditMesh::Index;

    // band: where the strip's vertices may move.
    ShapingChunk(const ShapingScale& scale, const YBand& band);

    EditMesh& mesh() { return mesh_; }
    const EditMesh& mesh() const { return mesh_; }
    // Triangles added so far.
    std::uint64_t built() const { return built_; }
    // The builder's number of each vertex here.
    std::uint64_t globalOf(Index v) const { return globalOf_[v]; }

    Index addVertex(std::uint64_t global, const Point3f& position, bool onBase);
    void addTriangle(Index a, Index b, Index c, EditMesh::Plane plane = EditMesh::Plane::add);
    // A triangle of another chunk's, near this one, that neither changes
    // while this one is shaped: the collapses keep clear of it.
    void addFixed(const Triangle3& triangle);

    // Gives back what only editing needs (the grid, the candidates), so
    // that meshes can be joined in less memory; resumeEditing() lists the
    // triangles there are then.
    void dropEditing();
    void resumeEditing();

    // Cleans around the vertices just completed, then, while the strip has
    // more than target triangles, simplifies within maxError · share (a
    // maxError of 0: no simplifying). The share only grows: a smaller one
    // than before counts as the one before.
    // Returns false when keepGoing said stop.
    bool shape(const std::vector<Index>& fresh, std::uint64_t target, double maxError, double share,
               const std::function<bool()>& keepGoing);

    // Once the strip has lost about as many vertices as it has since the
    // last time, every edge is weighed again: a collapse turned down may do
    // now that the mesh around it has changed.
    void reviewIfDue();

    // Drops the dead slots once they are a quarter of the live ones;
    // renumber is told the new number of every old vertex (kNone for the
    // dead).
    void compactIfSparse(const std::function<void(const std::vector<Index>&)>& renumber);

    // The last collapses, within maxError, down to budget triangles;
    // progress is told the share done and says whether to go on.
    bool simplifyAll(std::uint64_t budget, double maxError,
                     const std::function<bool(double)>& progress);

private:
    void listTriangle(Index t);
    void listFixed(std::size_t n);
    void relistTriangles();
    std::unique_ptr<EdgeCollapser> collapser(CollapseOrder order, const CollapseLimits& limits);

    const ShapingScale& scale_;
    YBand band_;
    EditMesh mesh_;
    TriangleGrid grid_;
    std::vector<Triangle3> fixed_;
    CollapseMarks marks_;
    std::unique_ptr<EdgeCollapser> cleaner_;
    std::unique_ptr<EdgeCollapser> simplifier_;
    double simplifierError_ = 0.0, simplifierShare_ = 0.0;
    std::size_t collapsesAtReview_ = 0;
    std::vector<std::uint64_t> globalOf_;
    std::uint64_t built_ = 0;
};

}  // namespace velmora
