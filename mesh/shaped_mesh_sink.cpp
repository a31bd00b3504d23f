#include "mesh/shaped_mesh_sink.h"

#include <algorithm>
#include <deque>
#include <numeric>
#include <unordered_map>

#include "fractal/cancellation.h"
#include "fractal/worker_pool.h"
#include "mesh/sample_clearance.h"
#include "mesh/shaping_chunk.h"

namespace velmora {

namespace {

// While streaming, collapses up to this share of the error bound (the rest
// at the end, where the cheapest collapses of the whole mesh go first), and
// the whole bound in a crowded strip (ShapingLimits::crowdedStrip).
constexpr double kStreamingShare = 0.5;
constexpr std::uint64_t kCrowdedShares = 2;

using Index = EditMesh::Index;

// The strips joined into the first; each other strip's memory is given
// back as soon as it is in, and its vertices are no longer locked.
void joinStrips(std::vector<std::unique_ptr<ShapingChunk>>& parts) {
    ShapingChunk& whole = *parts[0];
    EditMesh& mesh = whole.mesh();
    std::size_t vertices = mesh.vertexSlots(), triangles = mesh.triangleSlots();
    for (std::size_t p = 0; p < parts.size(); ++p) {
        parts[p]->dropEditing();
        if (p == 0) continue;
        vertices += parts[p]->mesh().liveVertices();
        triangles += parts[p]->mesh().liveTriangles();
    }
    mesh.reserve(vertices, triangles);
    // Only locked vertices can be in two strips.
    std::unordered_map<std::uint64_t, Index> shared;
    for (Index v = 0; v < mesh.vertexSlots(); ++v)
        if (mesh.vertexAlive(v) && mesh.locked(v)) shared.emplace(whole.globalOf(v), v);
    for (std::size_t p = 1; p < parts.size(); ++p) {
        const ShapingChunk& part = *parts[p];
        const EditMesh& from = part.mesh();
        std::vector<Index> number(from.vertexSlots(), EditMesh::kNone);
        for (Index v = 0; v < from.vertexSlots(); ++v) {
            if (!from.vertexAlive(v)) continue;
            const auto add = [&] {
                return whole.addVertex(part.globalOf(v), from.position(v), from.onBase(v));
            };
            if (from.locked(v)) {
                const auto [at, fresh] = shared.try_emplace(part.globalOf(v), EditMesh::kNone);
                if (fresh) at->second = add();
                number[v] = at->second;
            } else {
                number[v] = add();
            }
            // A vertex in two strips stands for the planes of both.
            mesh.addQuadric(number[v], from.quadric(v));
        }
        for (Index t = 0; t < from.triangleSlots(); ++t) {
            if (!from.triangleAlive(t)) continue;
            const std::array<Index, 3> corners = from.triangleVertices(t);
            mesh.addTriangle(number[corners[0]], number[corners[1]], number[corners[2]],
                             EditMesh::Plane::held);
        }
        parts[p].reset();
    }
    parts.resize(1);
    whole.freeBand();
    for (Index v = 0; v < mesh.vertexSlots(); ++v) {
        if (!mesh.vertexAlive(v)) continue;
        mesh.unlock(v);
        mesh.markComplete(v);
    }
    whole.resumeEditing();
}

}  // namespace

struct ShapedMeshSink::Work {
    // A vertex the builder handed out in the last two slabs: where it is
    // cleared to, the strips whose triangles name it, and its number in
    // each strip that has it (written by that strip's task alone).
    struct Recent {
        Point3f position;
        bool onBase = false;
        std::uint8_t strips = 0;
        std::array<Index, kMostShapingChunks> local;
    };
    static_assert(kMostShapingChunks <= 8, "a strip is a bit of Recent::strips");

    // What a strip takes in at the next slab's end: its triangles, by the
    // builder's vertex numbers, and its vertices that another strip has
    // named since.
    struct Incoming {
        std::vector<std::array<std::uint32_t, 3>> triangles;
        std::vector<Index> toLock;
    };

    Work(const BoundaryLattice& lattice, const ShapingLimits& limits)
        : lattice(lattice), limits(limits), scale(lattice), layout(lattice) {
        for (std::size_t k = 0; k < layout.chunks(); ++k)
            chunks.push_back(std::make_unique<ShapingChunk>(scale, layout.bandOf(k)));
        incoming.resize(chunks.size());
    }

    bool simplifying() const { return limits.triangleBudget != 0 && limits.maxError > 0.0; }

    // The strip's share of the budget, as its share of the triangles so far.
    std::uint64_t targetOf(std::size_t k) const {
        if (chunks.size() == 1 || built == 0) return limits.triangleBudget;
        const auto share =
            static_cast<unsigned __int128>(limits.triangleBudget) * chunks[k]->built() / built;
        return std::max<std::uint64_t>(1, static_cast<std::uint64_t>(share));
    }

    Recent& recentOf(std::uint64_t global) {
        return window[static_cast<std::size_t>(global - firstGlobal)];
    }

    // On the builder's thread: triangle t goes to strip k. A vertex named
    // by a second strip is locked in both; in a strip that has it already,
    // at the strip's next slab end.
    void route(std::size_t k, const std::array<std::uint32_t, 3>& t) {
        for (std::uint32_t global : t) {
            Recent& recent = recentOf(global);
            const auto bit = static_cast<std::uint8_t>(1u << k);
            if ((recent.strips & bit) != 0) continue;
            recent.strips |= bit;
            for (std::size_t j = 0; j < chunks.size(); ++j)
                if (j != k && recent.local[j] != EditMesh::kNone)
                    incoming[j].toLock.push_back(recent.local[j]);
        }
        incoming[k].triangles.push_back(t);
        ++built;
    }

    // The vertex's number in strip k, added there when it is new to it.
    Index localIn(std::size_t k, std::uint32_t global) {
        Recent& recent = recentOf(global);
        Index& local = recent.local[k];
        if (local != EditMesh::kNone) return local;
        ShapingChunk& chunk = *chunks[k];
        local = chunk.addVertex(global, recent.position, recent.onBase);
        // In a zone, or another strip has it too: no strip may move it.
        if (layout.inZone(recent.position.y) || (recent.strips & (recent.strips - 1)) != 0)
            chunk.mesh().lock(local);
        return local;
    }

    // Takes in strip k's incoming triangles, completes its vertices handed
    // out from `from` to `to` and shapes the strip around them. Touches only
    // strip k and its column of the window.
    bool shapeChunk(std::size_t k, std::uint64_t from, std::uint64_t to,
                    const std::function<bool()>& keepGoing) {
        ShapingChunk& chunk = *chunks[k];
        EditMesh& mesh = chunk.mesh();
        Incoming& in = incoming[k];
        for (Index v : in.toLock) mesh.lock(v);
        for (const std::array<std::uint32_t, 3>& t : in.triangles) {
            const Index a = localIn(k, t[0]);
            const Index b = localIn(k, t[1]);
            const Index c = localIn(k, t[2]);
            chunk.addTriangle(a, b, c);
        }
        in.toLock.clear();
        in.triangles.clear();
        std::vector<Index> fresh;
        for (std::uint64_t g = from; g < to; ++g) {
            const Index v = recentOf(g).local[k];
            if (v == EditMesh::kNone || mesh.locked(v)) continue;
            mesh.markComplete(v);
            fresh.push_back(v);
        }
        const std::uint64_t target = targetOf(k);
        const std::size_t live = mesh.liveTriangles();
        const bool crowded = live > kCrowdedShares * target && live > limits.crowdedStrip;
        const double share = crowded ? 1.0 : kStreamingShare;
        if (!chunk.shape(fresh, target, simplifying() ? limits.maxError : 0.0, share, keepGoing))
            return false;
        chunk.compactIfSparse([this, k](const std::vector<Index>& number) {
            for (Recent& recent : window)
                if (recent.local[k] != EditMesh::kNone) recent.local[k] = number[recent.local[k]];
        });
        return true;
    }

    // The strips with the most triangles coming first, so that the threads
    // finish at about the same time (the order changes nothing else).
    std::vector<std::size_t> busiestFirst() const {
        std::vector<std::size_t> order(chunks.size());
        std::iota(order.begin(), order.end(), std::size_t{0});
        std::stable_sort(order.begin(), order.end(), [this](std::size_t a, std::size_t b) {
            return incoming[a].triangles.size() > incoming[b].triangles.size();
        });
        return order;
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
            return chunks[k]->simplifyAll(targetOf(k), limits.maxError,
                                          [&going](double) { return going(); });
        });
    }

    const BoundaryLattice& lattice;
    ShapingLimits limits;
    ShapingScale scale;
    ChunkLayout layout;
    std::vector<std::unique_ptr<ShapingChunk>> chunks;
    std::vector<Incoming> incoming;
    std::uint64_t built = 0;   // triangles in every strip
    std::size_t mostHeld = 0;  // live triangles in every strip, at most

    // The builder's vertex numbers from firstGlobal on.
    std::deque<Recent> window;
    std::uint64_t firstGlobal = 0;
    std::uint64_t received = 0;      // vertices handed out so far
    std::uint64_t atLastSlab = 0;    // … when the last slab was done
    std::uint64_t completeUpTo = 0;  // those before are complete
};

ShapedMeshSink::ShapedMeshSink(const BoundaryLattice& lattice, const ShapingLimits& limits)
    : work_(std::make_unique<Work>(lattice, limits)) {}

ShapedMeshSink::~ShapedMeshSink() = default;

void ShapedMeshSink::vertex(const Point3f& position) {
    Work& w = *work_;
    Work::Recent recent;
    recent.position = clearOfSamples(w.lattice, position);
    recent.onBase = w.limits.baseHeight && recent.position.z == *w.limits.baseHeight;
    recent.local.fill(EditMesh::kNone);
    w.window.push_back(recent);
    ++w.received;
}

void ShapedMeshSink::triangle(const std::array<std::uint32_t, 3>& corners,
                              const std::array<Point3f, 3>&) {
    Work& w = *work_;
    double y = 0.0;
    for (std::uint32_t global : corners) y += w.recentOf(global).position.y;
    w.route(w.layout.chunkOf(y / 3.0), corners);
}

bool ShapedMeshSink::slabDone(const std::function<bool()>& keepGoing) {
    Work& w = *work_;
    // What the builder handed out before the last slab is complete now.
    const std::uint64_t from = w.completeUpTo, to = w.atLastSlab;
    bool done = true;
    if (w.chunks.size() == 1) {
        done = w.shapeChunk(0, from, to, keepGoing);
    } else {
        done = w.onStrips(w.busiestFirst(), [&](std::size_t k, const auto& going) {
            return w.shapeChunk(k, from, to, going);
        }) && keepGoing();
    }
    std::size_t held = 0;
    for (const std::unique_ptr<ShapingChunk>& chunk : w.chunks)
        held += chunk->mesh().liveTriangles();
    w.mostHeld = std::max(w.mostHeld, held);
    // Later triangles name only vertices of this slab and the last.
    while (w.firstGlobal < from) {
        w.window.pop_front();
        ++w.firstGlobal;
    }
    w.completeUpTo = to;
    w.atLastSlab = w.received;
    return done;
}

std::optional<PrintMesh> ShapedMeshSink::finish(const std::function<bool(double)>& progress) {
    Work& w = *work_;
    const auto keepGoing = [&progress]() { return !progress || progress(0.0); };
    // Everything is complete now.
    w.atLastSlab = w.received;
    if (!slabDone(keepGoing)) return std::nullopt;
    if (w.chunks.size() > 1) {
        if (w.simplifying() && !w.simplifyStrips()) return std::nullopt;
        joinStrips(w.chunks);
        // Cleaning the zones: the short edges at and next to their vertices
        // stayed, found now among all.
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
