#include "mesh/shaped_mesh_sink.h"

#include <algorithm>
#include <deque>

#include "mesh/sample_clearance.h"

namespace velmora {

namespace {

// In lattice steps: the gap kept between triangles that do not touch, the
// edges cleaning removes, and the cell of the triangle grid.
constexpr double kMarginSteps = 1e-3;
constexpr double kShortEdgeSteps = 1.0 / 8.0;
constexpr double kGridCellSteps = 1.0;
// The area, in square steps, from which a triangle's plane counts fully.
constexpr double kPlaneAreaSteps = 0.01;
// Simplified triangles keep this quality and turn at most 60 degrees.
constexpr double kSimplifiedQuality = 0.1;
constexpr double kSimplifiedNormalCosine = 0.5;
// The quadric error allowed, as a share of the error bound: the quadric
// measures distances to planes, and the surface between the vertices moves
// somewhat more.
constexpr double kQuadricShare = 0.7;
// While streaming, collapses up to this share of it; the rest at the end.
constexpr double kStreamingShare = 0.5;

}  // namespace

struct ShapedMeshSink::Work {
    Work(const BoundaryLattice& lattice, const ShapingLimits& limits)
        : lattice(lattice),
          limits(limits),
          step(2.0 * std::max(lattice.halfStepX, lattice.halfStepY)),
          mesh(kPlaneAreaSteps * step * step),
          grid(kGridCellSteps * step) {}

    CollapseLimits cleaningLimits() const {
        CollapseLimits c;
        c.margin = kMarginSteps * step;
        c.maxEdge = kShortEdgeSteps * step;
        c.minQuality = kSimplifiedQuality;
        return c;
    }
    CollapseLimits simplifyingLimits(double share) const {
        CollapseLimits c;
        c.margin = kMarginSteps * step;
        c.minQuality = kSimplifiedQuality;
        c.minNormalCosine = kSimplifiedNormalCosine;
        c.maxError = share * kQuadricShare * limits.maxError;
        return c;
    }
    bool simplifying() const { return limits.triangleBudget != 0 && limits.maxError > 0.0; }

    void listTriangle(EditMesh::Index t) {
        grid.insert(t, boxOf(mesh.triangle(t), kMarginSteps * step));
    }

    void rebuildGrid(double cellSize) {
        grid = TriangleGrid(cellSize);
        for (EditMesh::Index t = 0; t < mesh.triangleSlots(); ++t)
            if (mesh.triangleAlive(t)) listTriangle(t);
    }

    // Drops dead slots once they are as many as the live ones.
    void compactIfSparse() {
        if (mesh.vertexSlots() < 2 * mesh.liveVertices() + 4096 &&
            mesh.triangleSlots() < 2 * mesh.liveTriangles() + 8192)
            return;
        const std::vector<EditMesh::Index> number = mesh.compact();
        for (EditMesh::Index& local : localOf)
            if (local != EditMesh::kNone) local = number[local];
        rebuildGrid(grid.cellSize());
        cleaner = std::make_unique<EdgeCollapser>(mesh, grid, CollapseOrder::shortestEdge,
                                                  cleaningLimits());
        if (streaming) {
            streaming = std::make_unique<EdgeCollapser>(mesh, grid, CollapseOrder::leastError,
                                                        simplifyingLimits(kStreamingShare));
            for (EditMesh::Index v = 0; v < mesh.vertexSlots(); ++v) streaming->consider(v);
        }
    }

    const BoundaryLattice& lattice;
    ShapingLimits limits;
    double step;
    EditMesh mesh;
    TriangleGrid grid;
    std::unique_ptr<EdgeCollapser> cleaner;
    std::unique_ptr<EdgeCollapser> streaming;
    double largestError = 0.0;

    // The builder's vertex numbers from firstGlobal on, and their numbers here.
    std::deque<EditMesh::Index> localOf;
    std::uint64_t firstGlobal = 0;
    std::uint64_t received = 0;      // vertices handed out so far
    std::uint64_t atLastSlab = 0;    // … when the last slab was done
    std::uint64_t completeUpTo = 0;  // those before are complete
};

ShapedMeshSink::ShapedMeshSink(const BoundaryLattice& lattice, const ShapingLimits& limits)
    : work_(std::make_unique<Work>(lattice, limits)) {
    work_->cleaner = std::make_unique<EdgeCollapser>(
        work_->mesh, work_->grid, CollapseOrder::shortestEdge, work_->cleaningLimits());
}

ShapedMeshSink::~ShapedMeshSink() = default;

void ShapedMeshSink::vertex(const Point3f& position) {
    Work& w = *work_;
    const Point3f clear = clearOfSamples(w.lattice, position);
    const bool onBase = w.limits.baseHeight && clear.z == *w.limits.baseHeight;
    w.localOf.push_back(w.mesh.addVertex(clear, onBase));
    ++w.received;
}

void ShapedMeshSink::triangle(const std::array<std::uint32_t, 3>& corners,
                              const std::array<Point3f, 3>&) {
    Work& w = *work_;
    const auto local = [&w](std::uint32_t global) {
        return w.localOf[static_cast<std::size_t>(global - w.firstGlobal)];
    };
    w.listTriangle(w.mesh.addTriangle(local(corners[0]), local(corners[1]), local(corners[2])));
}

bool ShapedMeshSink::slabDone(const std::function<bool()>& keepGoing) {
    Work& w = *work_;
    std::vector<EditMesh::Index> fresh;
    for (std::uint64_t g = w.completeUpTo; g < w.atLastSlab; ++g) {
        const EditMesh::Index v = w.localOf[static_cast<std::size_t>(g - w.firstGlobal)];
        w.mesh.markComplete(v);
        fresh.push_back(v);
    }
    // Later triangles refer only to vertices of this slab and the last.
    while (w.firstGlobal < w.completeUpTo) {
        w.localOf.pop_front();
        ++w.firstGlobal;
    }
    w.completeUpTo = w.atLastSlab;
    w.atLastSlab = w.received;

    for (EditMesh::Index v : fresh) w.cleaner->consider(v);
    w.cleaner->run(0, keepGoing);
    if (w.cleaner->stopped()) return false;
    if (w.simplifying() && w.mesh.liveTriangles() > w.limits.triangleBudget) {
        if (!w.streaming)
            w.streaming = std::make_unique<EdgeCollapser>(w.mesh, w.grid, CollapseOrder::leastError,
                                                          w.simplifyingLimits(kStreamingShare));
        for (EditMesh::Index v : fresh) w.streaming->consider(v);
        w.streaming->run(w.limits.triangleBudget, keepGoing);
        w.largestError = std::max(w.largestError, w.streaming->largestError());
        if (w.streaming->stopped()) return false;
    }
    w.compactIfSparse();
    return true;
}

std::optional<PrintMesh> ShapedMeshSink::finish(const std::function<bool(double)>& progress) {
    Work& w = *work_;
    const auto keepGoing = [&progress]() { return !progress || progress(0.0); };
    // Everything is complete now.
    w.atLastSlab = w.received;
    if (!slabDone(keepGoing)) return std::nullopt;
    if (w.simplifying() && w.mesh.liveTriangles() > w.limits.triangleBudget) {
        w.streaming.reset();
        EdgeCollapser last(w.mesh, w.grid, CollapseOrder::leastError, w.simplifyingLimits(1.0));
        for (EditMesh::Index v = 0; v < w.mesh.vertexSlots(); ++v) last.consider(v);
        const std::size_t start = w.mesh.liveTriangles();
        const std::size_t goal = w.limits.triangleBudget;
        last.run(goal, [&]() {
            const double share = static_cast<double>(start - w.mesh.liveTriangles()) /
                                 static_cast<double>(start - goal);
            return !progress || progress(std::min(1.0, share));
        });
        w.largestError = std::max(w.largestError, last.largestError());
        if (last.stopped()) return std::nullopt;
    }
    if (progress && !progress(1.0)) return std::nullopt;
    w.mesh.compact();
    PrintMesh result;
    result.positions.reserve(w.mesh.vertexSlots());
    for (EditMesh::Index v = 0; v < w.mesh.vertexSlots(); ++v)
        result.positions.push_back(w.mesh.position(v));
    result.triangles.reserve(w.mesh.triangleSlots());
    for (EditMesh::Index t = 0; t < w.mesh.triangleSlots(); ++t)
        result.triangles.push_back(w.mesh.triangleVertices(t));
    return result;
}

double ShapedMeshSink::largestError() const { return work_->largestError; }

}  // namespace velmora
