#include "mesh/shaped_mesh_sink.h"

#include <algorithm>
#include <numeric>

#include "fractal/cancellation.h"
#include "fractal/worker_pool.h"
#include "mesh/lane_workers.h"
#include "mesh/sample_clearance.h"
#include "mesh/shaping_chunk.h"
#include "mesh/strip_zones.h"

namespace velmora {

namespace {

// While streaming, collapses up to this share of the error bound (the rest
// at the end, where the cheapest collapses of the whole mesh go first), and
// the whole bound in a crowded strip (ShapingLimits::crowdedMesh).
constexpr double kStreamingShare = 0.5;
constexpr std::uint64_t kCrowdedShares = 2;

// The most slabs the builder runs ahead of the strip furthest behind.
constexpr std::size_t kMostSlabsBehind = 16;

using Index = EditMesh::Index;

}  // namespace

struct ShapedMeshSink::Work {
    // What the builder handed out in one slab: its vertices, where they are
    // cleared to and the strips whose triangles name them, and the
    // triangles routed to each strip by the builder's vertex numbers.
    // Each strip writes only its own column of numbers and its count held.
    struct Slab {
        std::uint64_t first = 0;  // the builder's number of the first vertex
        std::vector<Point3f> positions;
        std::vector<std::uint8_t> onBase;
        // Bit k: strip k's triangles name the vertex in this slab, in the next.
        std::vector<std::uint32_t> namedHere, namedNext;
        // Per strip: each vertex's number there (kNone: not there), once
        // the strip has shaped this slab.
        std::vector<std::vector<Index>> local;
        std::vector<std::vector<std::array<std::uint32_t, 3>>> triangles;
        std::uint64_t built = 0;        // triangles routed up to its end
        std::vector<std::size_t> held;  // per strip: live triangles once shaped

        explicit Slab(std::size_t strips, std::uint64_t first)
            : first(first), local(strips), triangles(strips), held(strips, 0) {}
        bool holds(std::uint64_t global) const {
            return global >= first && global - first < positions.size();
        }
    };
    static_assert(kMostShapingChunks <= 32, "a strip is a bit of Slab::namedHere");

    Work(const BoundaryLattice& lattice, const ShapingLimits& limits,
         const std::vector<std::uint64_t>& rowWeights)
        : lattice(lattice), limits(limits), scale(lattice), layout(lattice, rowWeights) {
        for (std::size_t k = 0; k < layout.chunks(); ++k)
            chunks.push_back(std::make_unique<ShapingChunk>(scale, layout.bandOf(k)));
        // One slab more than the builder walks, for the end.
        slabs.resize(static_cast<std::size_t>(lattice.size) + 3);
        open = std::make_unique<Slab>(chunks.size(), 0);
        const std::size_t threads =
            chunks.size() > 1 ? static_cast<std::size_t>(calculationThreads()) : 1;
        lanes = std::make_unique<LaneWorkers>(
            chunks.size(), threads, kMostSlabsBehind,
            [this](std::size_t k, std::size_t slab) { return shapeStrip(k, slab); });
    }

    ~Work() { lanes.reset(); }

    bool simplifying() const { return limits.triangleBudget != 0 && limits.maxError > 0.0; }

    // The triangles the strip may keep: its share of the budget, as its
    // share of the triangles built, and those at its locked vertices, which
    // no collapse here can take (about two for each: a closed mesh has
    // twice as many triangles as vertices).
    std::uint64_t targetOf(std::size_t k, std::uint64_t built) const {
        if (chunks.size() == 1 || built == 0) return limits.triangleBudget;
        const auto share =
            static_cast<unsigned __int128>(limits.triangleBudget) * chunks[k]->built() / built;
        return std::max<std::uint64_t>(1, static_cast<std::uint64_t>(share)) +
               2 * chunks[k]->mesh().lockedVertices();
    }

    static bool namedByTwo(std::uint32_t strips) { return (strips & (strips - 1)) != 0; }

    // The vertex's number in strip k, added there when it is new to it: in
    // a zone, or named by another strip too, it is locked.
    Index localIn(std::size_t k, std::uint32_t global, Slab& slab, Slab* before) {
        const bool here = slab.holds(global);
        Slab& of = here ? slab : *before;
        const std::size_t n = static_cast<std::size_t>(global - of.first);
        std::vector<Index>& column = of.local[k];
        if (column.empty()) column.assign(of.positions.size(), EditMesh::kNone);
        Index& local = column[n];
        if (local != EditMesh::kNone) return local;
        ShapingChunk& chunk = *chunks[k];
        local = chunk.addVertex(global, of.positions[n], of.onBase[n] != 0);
        const std::uint32_t strips = here ? of.namedHere[n] : of.namedHere[n] | of.namedNext[n];
        if (layout.inZone(of.positions[n].y) || namedByTwo(strips)) chunk.mesh().lock(local);
        return local;
    }

    // On strip k's lane: takes in the strip's triangles of slab `item`,
    // completes its vertices of the slab before and shapes the strip
    // around them. Touches only strip k and its columns of the slabs.
    bool shapeStrip(std::size_t k, std::size_t item) {
        Slab& slab = *slabs[item];
        Slab* before = item > 0 ? slabs[item - 1].get() : nullptr;
        ShapingChunk& chunk = *chunks[k];
        EditMesh& mesh = chunk.mesh();
        // Of the slab before: the vertices this slab's triangles of
        // another strip named too are locked; the others are complete now.
        std::vector<Index> fresh;
        if (before && !before->local[k].empty()) {
            const std::vector<Index>& column = before->local[k];
            for (std::size_t n = 0; n < column.size(); ++n)
                if (column[n] != EditMesh::kNone &&
                    namedByTwo(before->namedHere[n] | before->namedNext[n]))
                    mesh.lock(column[n]);
        }
        for (const std::array<std::uint32_t, 3>& t : slab.triangles[k]) {
            const Index a = localIn(k, t[0], slab, before);
            const Index b = localIn(k, t[1], slab, before);
            const Index c = localIn(k, t[2], slab, before);
            chunk.addTriangle(a, b, c);
        }
        if (before && !before->local[k].empty())
            for (const Index v : before->local[k]) {
                if (v == EditMesh::kNone || mesh.locked(v)) continue;
                mesh.markComplete(v);
                fresh.push_back(v);
            }
        const CancelFlag* cancel = lattice.iteration.cancel;
        const auto going = [cancel] { return !cancelRequested(cancel); };
        const std::uint64_t target = targetOf(k, slab.built);
        const std::size_t live = mesh.liveTriangles();
        const bool crowded =
            live > kCrowdedShares * target && live * chunks.size() > limits.crowdedMesh;
        const double share = crowded ? 1.0 : kStreamingShare;
        if (!chunk.shape(fresh, target, simplifying() ? limits.maxError : 0.0, share, going))
            return false;
        chunk.compactIfSparse([&slab, k](const std::vector<Index>& number) {
            // Later slabs name only this slab's vertices and their own.
            for (Index& v : slab.local[k])
                if (v != EditMesh::kNone) v = number[v];
        });
        chunk.reviewIfDue();
        slab.held[k] = mesh.liveTriangles();
        return !cancelRequested(cancel);
    }

    // On the builder's thread: the slab's triangles go to their strips.
    Point3f positionOf(std::uint32_t global) const {
        const Slab& of = open->holds(global) ? *open : *lastPublished;
        return of.positions[static_cast<std::size_t>(global - of.first)];
    }
    std::uint32_t& namedBit(std::uint32_t global) {
        if (open->holds(global)) return open->namedHere[global - open->first];
        return lastPublished->namedNext[global - lastPublished->first];
    }

    // Gives back the slabs no strip needs any more (every strip has shaped
    // the slab after them) and notes the triangles the strips held.
    void forgetShapedSlabs(std::size_t doneByAll) {
        for (; freed + 1 < doneByAll; ++freed) {
            const Slab& slab = *slabs[freed];
            mostHeld = std::max(
                mostHeld, std::accumulate(slab.held.begin(), slab.held.end(), std::size_t{0}));
            slabs[freed].reset();
        }
    }

    // Runs task(k, keepGoing) for the strips, in this order, side by side
    // on the worker threads, which ask only the lattice's cancel flag.
    // Returns whether every task went through.
    template <typename Task>
    bool onStrips(const std::vector<std::size_t>& order, Task task) {
        const CancelFlag* cancel = lattice.iteration.cancel;
        const auto going = [cancel] { return !cancelRequested(cancel); };
        std::vector<std::uint8_t> done(chunks.size(), 0);
        runTasks(order.size(), [&](std::size_t n) { done[order[n]] = task(order[n], going); });
        return std::all_of(done.begin(), done.end(), [](std::uint8_t d) { return d != 0; });
    }

    // The strips' last collapses side by side, each down to its share of
    // the budget: what is left for the whole mesh is mostly the zones.
    bool simplifyStrips() {
        std::vector<std::size_t> order(chunks.size());
        std::iota(order.begin(), order.end(), std::size_t{0});
        return onStrips(order, [this](std::size_t k, const auto& going) {
            return chunks[k]->simplifyAll(targetOf(k, built), limits.maxError,
                                          [&going](double) { return going(); });
        });
    }

    const BoundaryLattice& lattice;
    ShapingLimits limits;
    ShapingScale scale;
    ChunkLayout layout;
    std::vector<std::unique_ptr<ShapingChunk>> chunks;
    std::uint64_t built = 0;   // triangles routed to every strip
    std::size_t mostHeld = 0;  // live triangles in every strip, at most

    // Slab n is the builder's n-th; those before `freed` are given back.
    std::vector<std::unique_ptr<Slab>> slabs;
    std::size_t published = 0, freed = 0;
    std::unique_ptr<Slab> open;  // being handed out
    Slab* lastPublished = nullptr;
    std::uint64_t received = 0;  // vertices handed out so far
    // Last, so that the lanes stop before what they work on goes.
    std::unique_ptr<LaneWorkers> lanes;
};

ShapedMeshSink::ShapedMeshSink(const BoundaryLattice& lattice, const ShapingLimits& limits,
                               const std::vector<std::uint64_t>& rowWeights)
    : work_(std::make_unique<Work>(lattice, limits, rowWeights)) {}

ShapedMeshSink::~ShapedMeshSink() = default;

void ShapedMeshSink::vertex(const Point3f& position) {
    Work& w = *work_;
    const Point3f cleared = clearOfSamples(w.lattice, position);
    w.open->positions.push_back(cleared);
    w.open->onBase.push_back(w.limits.baseHeight && cleared.z == *w.limits.baseHeight);
    w.open->namedHere.push_back(0);
    w.open->namedNext.push_back(0);
    ++w.received;
}

void ShapedMeshSink::triangle(const std::array<std::uint32_t, 3>& corners,
                              const std::array<Point3f, 3>&) {
    Work& w = *work_;
    const std::size_t k = w.layout.chunkOf(routingY(
        {w.positionOf(corners[0]).y, w.positionOf(corners[1]).y, w.positionOf(corners[2]).y}));
    for (std::uint32_t global : corners) w.namedBit(global) |= std::uint32_t{1} << k;
    w.open->triangles[k].push_back(corners);
    ++w.built;
}

bool ShapedMeshSink::slabDone(const std::function<bool()>& keepGoing) {
    Work& w = *work_;
    if (w.published == w.slabs.size()) {
        // More slabs than the lattice has (a caller of its own): the lanes
        // stop reading the list while it grows.
        if (!w.lanes->finish()) return false;
        w.slabs.resize(2 * w.slabs.size());
    }
    w.open->built = w.built;
    w.lastPublished = w.open.get();
    w.slabs[w.published++] = std::move(w.open);
    w.open = std::make_unique<Work::Slab>(w.chunks.size(), w.received);
    const bool done = w.lanes->publish();
    w.forgetShapedSlabs(w.lanes->doneByAll());
    return done && keepGoing();
}

std::optional<PrintMesh> ShapedMeshSink::finish(const std::function<bool(double)>& progress) {
    Work& w = *work_;
    const auto keepGoing = [&progress]() { return !progress || progress(0.0); };
    // An empty slab last: the vertices of the one before are complete now.
    if (!slabDone(keepGoing) || !w.lanes->finish()) return std::nullopt;
    w.forgetShapedSlabs(w.published + 1);
    w.lanes.reset();
    if (w.chunks.size() > 1) {
        if (w.simplifying() && !w.simplifyStrips()) return std::nullopt;
        // The zones, then the whole.
        std::optional<ShapingChunks> zones =
            shapedZones(w.chunks, w.layout, w.scale, w.limits.triangleBudget,
                        w.simplifying() ? w.limits.maxError : 0.0, w.lattice.iteration.cancel);
        if (!zones || !keepGoing()) return std::nullopt;
        for (std::unique_ptr<ShapingChunk>& zone : *zones) w.chunks.push_back(std::move(zone));
        std::unique_ptr<ShapingChunk> whole = joinedParts(std::move(w.chunks), w.scale);
        w.chunks.clear();
        w.chunks.push_back(std::move(whole));
        // Cleaning what is left: the short edges at and next to the locked
        // vertices stayed, found now among all.
        std::vector<Index> all(w.chunks[0]->mesh().vertexSlots());
        std::iota(all.begin(), all.end(), Index{0});
        if (!w.chunks[0]->shape(all, 0, 0.0, 0.0, keepGoing)) return std::nullopt;
    }
    ShapingChunk& chunk = *w.chunks[0];
    if (w.simplifying() && !chunk.simplifyAll(w.limits.triangleBudget, w.limits.maxError, progress))
        return std::nullopt;
    if (progress && !progress(1.0)) return std::nullopt;
    EditMesh& mesh = chunk.mesh();
    mesh.compact();
    PrintMesh result;
    result.positions.reserve(mesh.vertexSlots());
    for (Index v = 0; v < mesh.vertexSlots(); ++v) result.positions.push_back(mesh.position(v));
    result.triangles.reserve(mesh.triangleSlots());
    for (Index t = 0; t < mesh.triangleSlots(); ++t)
        result.triangles.push_back(mesh.triangleVertices(t));
    return result;
}

std::size_t ShapedMeshSink::mostHeld() const { return work_->mostHeld; }

}  // namespace velmora
