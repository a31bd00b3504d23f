/*
 * Moves the triangles around the strips' borders into chunks of their own, shapes and simplifies
 * those, and finally welds strips and zones into one mesh. shapedZones sorts each strip's
 * triangles by zone, gathers what the zones share, copies the triangles into the zones and only
 * then removes them from the strips, since building a zone reads several strips at once. Vertices
 * are matched across chunks by the builder's number, as their indices differ from mesh to mesh.
 * joinedParts uses the same numbers, and the locks set here, to find the vertices that parts have
 * in common.
 */
#include "mesh/strip_zones.h"

#include <algorithm>
#include <numeric>
#include <unordered_map>

#include "fractal/worker_pool.h"

namespace velmora {

namespace {

using Index = EditMesh::Index;

// The y of a triangle's centre, as the triangles are routed to strips.
double centreY(const EditMesh& mesh, Index t) {
    const std::array<Index, 3> corners = mesh.triangleVertices(t);
    return routingY(
        {mesh.position(corners[0]).y, mesh.position(corners[1]).y, mesh.position(corners[2]).y});
}

// A band is an interval of y, so holding the three corners means holding the whole triangle.
bool within(const YBand& band, const Triangle3& t) {
    return band.holds(t[0].y) && band.holds(t[1].y) && band.holds(t[2].y);
}

// Touching counts as meeting, and only y is compared, so a triangle far away in x or z is still
// treated as near.
bool meets(const YBand& band, const Box3& box) {
    return box.high.y >= band.low && box.low.y <= band.high;
}

// What a strip hands the zones: the triangles each zone takes, and the
// triangles that do not change while the zones are shaped (those a zone
// takes that lie outside its band, and those the strip keeps that come near
// a band), by the zone they belong to (zones() for the strip).
struct StripRouting {
    // Indexed by zone; the triangle numbers are those of this strip's own mesh and mean nothing in
    // another.
    std::vector<std::vector<Index>> taken;
    struct Fixed {
        std::size_t zone;
        Index triangle;
    };
    // A zone equal to layout.zones() marks a triangle the strip keeps. It matches no real zone, so
    // zoneChunk considers it for every band.
    std::vector<Fixed> fixed;
};

StripRouting routedTriangles(const EditMesh& mesh, const ChunkLayout& layout, double margin) {
    StripRouting routed;
    routed.taken.resize(layout.zones());
    for (Index t = 0; t < mesh.triangleSlots(); ++t) {
        if (!mesh.triangleAlive(t)) continue;
        const Triangle3 points = mesh.triangle(t);
        const std::size_t zone = layout.zoneOf(centreY(mesh, t));
        // A number of layout.zones() or above means the centre lies in no zone's window, so the
        // triangle stays with its strip.
        if (zone < layout.zones()) {
            routed.taken[zone].push_back(t);
            // Such a triangle is both taken and fixed: it moves to the zone, but its corners will
            // be locked there.
            if (!within(layout.zoneBand(zone), points)) routed.fixed.push_back({zone, t});
            continue;
        }
        const Box3 box = boxOf(points, margin);
        for (std::size_t z = 0; z < layout.zones(); ++z)
            if (meets(layout.zoneBand(z), box)) {
                // Recorded once however many bands it meets, because zoneChunk tests each fixed
                // triangle against its own band again.
                routed.fixed.push_back({layout.zones(), t});
                break;
            }
    }
    return routed;
}

// What the zones share: the fixed triangles, their corners (locked, by
// the builder's number), and where the strips' locked vertices are, so
// that a vertex two strips share stands for the planes of both.
struct Common {
    struct Fixed {
        std::size_t zone;
        Triangle3 points;
    };
    struct Held {
        std::uint64_t global;
        std::uint32_t strip;
        Index vertex;
        // Compares the builder's number alone, so equal_range finds all the strips that hold a
        // vertex, whatever their strip and index.
        bool operator<(const Held& other) const { return global < other.global; }
    };
    std::vector<Fixed> fixed;
    std::vector<std::uint64_t> locked;  // rising
    std::vector<Held> lockedInStrips;   // by builder number

    bool isLocked(std::uint64_t global) const {
        return std::binary_search(locked.begin(), locked.end(), global);
    }
    // The quadric of a vertex strip j holds locked: that of every strip
    // that holds it.
    Quadric wholeQuadric(const ShapingChunks& strips, std::uint64_t global) const {
        Quadric whole;
        // The two zeros are fillers that the comparison ignores. If strips 0 and 1 both hold
        // vertex 70, the range has two entries and their quadrics are added.
        const auto [first, last] =
            std::equal_range(lockedInStrips.begin(), lockedInStrips.end(), Held{global, 0, 0});
        for (auto held = first; held != last; ++held)
            whole += strips[held->strip]->mesh().quadric(held->vertex);
        return whole;
    }
};

Common commonOf(const ShapingChunks& strips, const std::vector<StripRouting>& routing) {
    Common common;
    for (std::size_t j = 0; j < strips.size(); ++j) {
        const ShapingChunk& strip = *strips[j];
        const EditMesh& mesh = strip.mesh();
        for (const StripRouting::Fixed& f : routing[j].fixed) {
            common.fixed.push_back({f.zone, mesh.triangle(f.triangle)});
            // Locking goes by the builder's number, so a corner of a fixed triangle ends up locked
            // in every strip and zone that has it.
            for (const Index v : mesh.triangleVertices(f.triangle))
                common.locked.push_back(strip.globalOf(v));
        }
        // Only locked vertices can be in two strips.
        for (Index v = 0; v < mesh.vertexSlots(); ++v)
            if (mesh.vertexAlive(v) && mesh.locked(v))
                common.lockedInStrips.push_back(
                    {strip.globalOf(v), static_cast<std::uint32_t>(j), v});
    }
    std::sort(common.locked.begin(), common.locked.end());
    // Neighbouring fixed triangles repeat their corners. unique drops only adjacent repeats, so it
    // has to follow the sort.
    common.locked.erase(std::unique(common.locked.begin(), common.locked.end()),
                        common.locked.end());
    // Stable, so entries for one vertex stay in strip order and their quadrics are summed in the
    // same order on each run; floating-point sums can change with the order.
    std::stable_sort(common.lockedInStrips.begin(), common.lockedInStrips.end());
    return common;
}

// Zone z's chunk, from the strips' triangles it takes.
std::unique_ptr<ShapingChunk> zoneChunk(const ShapingChunks& strips,
                                        const std::vector<StripRouting>& routing,
                                        const Common& common, const ChunkLayout& layout,
                                        const ShapingScale& scale, std::size_t z) {
    const YBand band = layout.zoneBand(z);
    auto chunk = std::make_unique<ShapingChunk>(scale, band);
    // From the builder's number to this chunk's index, so a vertex met through several triangles
    // or strips is added once and the surface stays connected across the border.
    std::unordered_map<std::uint64_t, Index> local;
    for (std::size_t j = 0; j < strips.size(); ++j) {
        const ShapingChunk& strip = *strips[j];
        const EditMesh& from = strip.mesh();
        for (const Index t : routing[j].taken[z]) {
            std::array<Index, 3> corners = from.triangleVertices(t);
            // Each corner is rewritten in place, from the strip's index to the chunk's, ready for
            // addTriangle below.
            for (Index& v : corners) {
                const std::uint64_t global = strip.globalOf(v);
                const auto [at, fresh] = local.try_emplace(global, EditMesh::kNone);
                if (fresh) {
                    at->second = chunk->addVertex(global, from.position(v), from.onBase(v));
                    chunk->mesh().setWitness(at->second, from.witness(v));
                    // An unlocked vertex belongs to one strip, whose quadric is complete. A locked
                    // one may be in two, each knowing only its own share, so the shares are
                    // summed.
                    chunk->mesh().addQuadric(at->second, from.locked(v)
                                                             ? common.wholeQuadric(strips, global)
                                                             : from.quadric(v));
                }
                v = at->second;
            }
            chunk->addTriangle(corners[0], corners[1], corners[2], EditMesh::Plane::held);
        }
    }
    // The zone's own fixed triangles are skipped because they are already in its mesh with locked
    // corners; the others are added only as something to keep clear of.
    for (const Common::Fixed& fixed : common.fixed)
        if (fixed.zone != z && meets(band, boxOf(fixed.points, scale.margin())))
            chunk->addFixed(fixed.points);
    EditMesh& mesh = chunk->mesh();
    for (Index v = 0; v < mesh.vertexSlots(); ++v) {
        // Done after the last triangle is in, since a vertex is complete only once no strip can
        // add to it.
        if (common.isLocked(chunk->globalOf(v)))
            mesh.lock(v);
        else
            mesh.markComplete(v);
    }
    return chunk;
}

// The strips' triangles built under the zone's window, as the part of
// each strip it covers.
std::uint64_t builtUnder(const ShapingChunks& strips, const ChunkLayout& layout, std::size_t z) {
    // Takes a strip's built triangles as spread evenly over its height. For a zone from 8 to 12, a
    // strip from 0 to 10 with 1000 built gives 200 and one from 10 to 20 with 500 gives 100, so
    // the result is 300.
    double share = 0.0;
    for (std::size_t j = 0; j < strips.size(); ++j) {
        const double low = std::max(layout.lowOf(j), layout.zoneLow(z));
        const double high = std::min(layout.highOf(j), layout.zoneHigh(z));
        // Skips strips that miss the window; passing it also means the strip has some height, so
        // the division is sound.
        if (high > low)
            share += static_cast<double>(strips[j]->built()) * (high - low) /
                     (layout.highOf(j) - layout.lowOf(j));
    }
    return static_cast<std::uint64_t>(share);
}

// Runs task(k, going) for each chunk, the ones with the most triangles
// first, side by side on the worker threads, which ask only the cancel
// flag; returns whether all went through.
template <typename Task>
bool onChunks(const ShapingChunks& chunks, const CancelFlag* cancel, Task task) {
    std::vector<std::size_t> order(chunks.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // The largest chunks start first so that a long one is not left running alone at the end; ties
    // keep their chunk order.
    std::stable_sort(order.begin(), order.end(), [&chunks](std::size_t a, std::size_t b) {
        return chunks[a]->mesh().liveTriangles() > chunks[b]->mesh().liveTriangles();
    });
    const auto going = [cancel] { return !cancelRequested(cancel); };
    // Bytes rather than vector<bool>, whose packed bits could not be written by several threads at
    // once.
    std::vector<std::uint8_t> done(chunks.size(), 0);
    runTasks(order.size(), [&](std::size_t n) { done[order[n]] = task(order[n], going); });
    // With no chunks at all this is true, so a layout without zones counts as done, not as
    // cancelled.
    return std::all_of(done.begin(), done.end(), [](std::uint8_t d) { return d != 0; });
}

}  // namespace

std::optional<ShapingChunks> shapedZones(ShapingChunks& strips, const ChunkLayout& layout,
                                         const ShapingScale& scale, std::uint64_t budget,
                                         double maxError, const CancelFlag* cancel) {
    for (const std::unique_ptr<ShapingChunk>& strip : strips) strip->dropEditing();
    std::vector<StripRouting> routing(strips.size());
    runTasks(strips.size(), [&](std::size_t j) {
        strips[j]->mesh().freeLinks();
        routing[j] = routedTriangles(strips[j]->mesh(), layout, scale.margin());
    });
    const Common common = commonOf(strips, routing);
    std::uint64_t built = 0;
    for (const std::unique_ptr<ShapingChunk>& strip : strips) built += strip->built();

    ShapingChunks zones(layout.zones());
    // Strips are only read here, by all the zones at once. They may lose triangles only after this
    // call, or a zone could miss triangles it was to take.
    runTasks(zones.size(), [&](std::size_t z) {
        zones[z] = zoneChunk(strips, routing, common, layout, scale, z);
    });
    // The strips keep the rest; a vertex they share with a zone is locked.
    runTasks(strips.size(), [&](std::size_t j) {
        ShapingChunk& strip = *strips[j];
        EditMesh& mesh = strip.mesh();
        for (const std::vector<Index>& taken : routing[j].taken)
            for (const Index t : taken) mesh.forget(t);
        // A vertex may be left here without any triangle once the zones have taken theirs;
        // joinedParts passes over such vertices.
        for (Index v = 0; v < mesh.vertexSlots(); ++v)
            if (mesh.vertexAlive(v) && common.isLocked(strip.globalOf(v))) mesh.lock(v);
    });
    routing.clear();
    const bool done = onChunks(zones, cancel, [&](std::size_t z, const auto& going) {
        ShapingChunk& chunk = *zones[z];
        std::vector<Index> all(chunk.mesh().vertexSlots());
        std::iota(all.begin(), all.end(), Index{0});
        // Shaping comes before simplifying, and a false from either marks the zone as not gone
        // through, which makes the whole call return nullopt.
        if (!chunk.shape(all, 0, 0.0, 0.0, going)) return false;
        // Multiplied before dividing, as 300 / 1500 in whole numbers would be 0: a budget of
        // 1000000 with 300 of 1500 triangles built under the window gives 200000. The product can
        // pass 64 bits, hence the wider type, and the max avoids dividing by zero.
        const auto share = static_cast<unsigned __int128>(budget) * builtUnder(strips, layout, z) /
                           std::max<std::uint64_t>(built, 1);
        const std::uint64_t target = std::max<std::uint64_t>(1, static_cast<std::uint64_t>(share));
        return chunk.simplifyAll(target, maxError, [&going](double) { return going(); });
    });
    // By now the strips have already lost the zones' triangles, so after a cancel they no longer
    // make up the whole mesh.
    if (!done) return std::nullopt;
    return zones;
}

std::unique_ptr<ShapingChunk> joinedParts(ShapingChunks parts, const ShapingScale& scale) {
    auto whole = std::make_unique<ShapingChunk>(scale, YBand{});
    EditMesh& mesh = whole->mesh();
    std::size_t vertices = 0, triangles = 0;
    for (const std::unique_ptr<ShapingChunk>& part : parts) {
        part->dropEditing();
        vertices += part->mesh().liveVertices();
        triangles += part->mesh().liveTriangles();
    }
    // Shared vertices are counted once per part, so this may reserve slightly more than is needed.
    mesh.reserve(vertices, triangles);
    // Only locked vertices can be in two parts.
    std::unordered_map<std::uint64_t, Index> shared;
    for (std::unique_ptr<ShapingChunk>& part : parts) {
        const EditMesh& from = part->mesh();
        // A vertex whose triangles all went elsewhere is no longer this
        // part's.
        std::vector<std::uint8_t> used(from.vertexSlots(), 0);
        for (Index t = 0; t < from.triangleSlots(); ++t)
            if (from.triangleAlive(t))
                for (const Index v : from.triangleVertices(t)) used[v] = 1;
        // From the part's index to the whole's. Unused vertices keep kNone, which no live triangle
        // ever looks up.
        std::vector<Index> number(from.vertexSlots(), EditMesh::kNone);
        for (Index v = 0; v < from.vertexSlots(); ++v) {
            if (used[v] == 0) continue;
            const auto add = [&] {
                const Index added =
                    whole->addVertex(part->globalOf(v), from.position(v), from.onBase(v));
                mesh.setWitness(added, from.witness(v));
                return added;
            };
            bool fresh = true;
            // Only locked vertices go through the map; the rest are in this part alone and are
            // added directly, which keeps the map small.
            if (from.locked(v)) {
                const auto found = shared.try_emplace(part->globalOf(v), EditMesh::kNone);
                fresh = found.second;
                if (fresh) found.first->second = add();
                number[v] = found.first->second;
            } else {
                number[v] = add();
            }
            // Every copy of a shared vertex carries the whole quadric, so only the first part to
            // bring it adds it; a second would count the same planes twice.
            if (fresh) mesh.addQuadric(number[v], from.quadric(v));
        }
        for (Index t = 0; t < from.triangleSlots(); ++t) {
            if (!from.triangleAlive(t)) continue;
            const std::array<Index, 3> corners = from.triangleVertices(t);
            mesh.addTriangle(number[corners[0]], number[corners[1]], number[corners[2]],
                             EditMesh::Plane::held);
        }
        // Freed before the next part is copied, so the parts and the growing whole are never all
        // in memory in full.
        part.reset();
    }
    // Waits until all parts are in, because a later part can still add triangles to a shared
    // vertex; editing resumes only after that.
    for (Index v = 0; v < mesh.vertexSlots(); ++v) mesh.markComplete(v);
    whole->resumeEditing();
    return whole;
}

}  // namespace velmora
