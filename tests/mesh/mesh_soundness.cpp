/*
 * Measures a finished triangle mesh by brute counting. One entry point checks edge pairing, the
 * fans around vertices, connected components, triangle shapes and crossings; the other samples
 * points on one mesh and searches for the nearest triangle of a second. Both put triangles in a
 * grid by bounding box, so that exact geometry runs only on near candidates. The distance search
 * runs in parts on worker threads that share one atomic maximum.
 */
#include "tests/mesh/mesh_soundness.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <numeric>
#include <vector>

#include "fractal/worker_pool.h"
#include "mesh/triangle_geometry.h"
#include "mesh/triangle_grid.h"

namespace velmora::testing {

namespace {

Triangle3 pointsOf(const PrintMesh& mesh, std::size_t t) {
    const MeshTriangle& c = mesh.triangles[t];
    return {toVector3(mesh.positions[c[0]]), toVector3(mesh.positions[c[1]]),
            toVector3(mesh.positions[c[2]])};
}

// The mean of one edge per triangle, corner 0 to corner 1, which is enough to size grid cells. An
// empty mesh gives 1.0 rather than 0 / 0.
double typicalEdge(const PrintMesh& mesh) {
    double sum = 0.0;
    for (std::size_t t = 0; t < mesh.triangles.size(); ++t) {
        const Triangle3 p = pointsOf(mesh, t);
        sum += length(p[1] - p[0]);
    }
    return mesh.triangles.empty() ? 1.0 : sum / static_cast<double>(mesh.triangles.size());
}

TriangleGrid gridOf(const PrintMesh& mesh, double cell) {
    TriangleGrid grid(cell);
    for (std::size_t t = 0; t < mesh.triangles.size(); ++t)
        grid.insert(static_cast<std::uint32_t>(t), boxOf(pointsOf(mesh, t), 0.0));
    return grid;
}

// Two triangles meet away from the corners they share: the same rules the
// mesh's editing keeps, with no margin.
bool meet(const PrintMesh& mesh, std::size_t a, std::size_t b) {
    const MeshTriangle &ca = mesh.triangles[a], &cb = mesh.triangles[b];
    const Triangle3 pa = pointsOf(mesh, a), pb = pointsOf(mesh, b);
    int shared = 0, inA = 0, inB = 0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (ca[i] == cb[j]) {
                ++shared;
                // Bit i of inA marks corner i of a as shared, and inB does the same for b; the
                // cases below turn these masks back into corner numbers.
                inA |= 1 << i;
                inB |= 1 << j;
            }
    if (shared == 0) return !trianglesApart(pa, pb, 0.0);
    if (shared == 1) {
        // One shared corner always touches, so only the edge opposite it in each triangle is
        // tested against the other triangle. A mask of 1, 2 or 4 names corner 0, 1 or 2.
        const int i = inA == 1 ? 0 : inA == 2 ? 1 : 2, j = inB == 1 ? 0 : inB == 2 ? 1 : 2;
        return !segmentApart(pa[(i + 1) % 3], pa[(i + 2) % 3], pb, 0.0) ||
               !segmentApart(pb[(j + 1) % 3], pb[(j + 2) % 3], pa, 0.0);
    }
    if (shared == 2) {
        // With a shared edge, the corner left over is tested against the other triangle. Corners 0
        // and 2 shared give mask 5, 7 & ~5 = 2, so corner 1 is left.
        const int i = (7 & ~inA) == 1 ? 0 : (7 & ~inA) == 2 ? 1 : 2;
        const int j = (7 & ~inB) == 1 ? 0 : (7 & ~inB) == 2 ? 1 : 2;
        return squaredDistanceToTriangle(pa[i], pb) == 0.0 ||
               squaredDistanceToTriangle(pb[j], pa) == 0.0;
    }
    // Triangles over the same three corners lie on each other, whichever way they turn.
    return true;
}

}  // namespace

Soundness soundnessOf(const PrintMesh& mesh) {
    Soundness s;
    // Edges: each directed edge once, and its reverse once.
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> directed;
    for (const MeshTriangle& t : mesh.triangles)
        for (int n = 0; n < 3; ++n) ++directed[{t[n], t[(n + 1) % 3]}];
    for (const auto& [edge, count] : directed) {
        // Counts distinct directed edges, so a lone triangle adds three. An edge used twice one
        // way is counted once for itself and once more for its reverse, if that exists.
        const auto reverse = directed.find({edge.second, edge.first});
        if (count != 1 || reverse == directed.end() || reverse->second != 1) ++s.unpairedEdges;
    }
    // Vertices: the triangles around each form one cycle.
    std::vector<std::vector<std::pair<std::uint32_t, std::uint32_t>>> fans(mesh.positions.size());
    for (const MeshTriangle& t : mesh.triangles)
        for (int n = 0; n < 3; ++n) fans[t[n]].push_back({t[(n + 1) % 3], t[(n + 2) % 3]});
    for (const auto& fan : fans) {
        if (fan.empty()) continue;
        std::map<std::uint32_t, std::uint32_t> next;
        // Each triangle around the vertex leads from its next corner to the one after. Two
        // triangles leaving the same corner overwrite one entry, which leaves next smaller than
        // the fan.
        for (const auto& [from, to] : fan) next[from] = to;
        std::size_t steps = 0;
        std::uint32_t at = fan.front().first;
        // Two separate cones of three triangles make a fan of 6, but the walk is back at its start
        // after 3 steps. The bound on steps ends a walk caught in a loop that misses the start.
        do {
            const auto found = next.find(at);
            if (found == next.end()) break;
            at = found->second;
            ++steps;
        } while (at != fan.front().first && steps <= fan.size());
        if (steps != fan.size() || next.size() != fan.size()) ++s.pinchedVertices;
    }
    // Components, by shared edges.
    std::vector<std::uint32_t> parent(mesh.triangles.size());
    std::iota(parent.begin(), parent.end(), 0u);
    // Finds the root of a triangle's component, shortening the path as it climbs.
    const auto find = [&parent](std::uint32_t n) {
        while (parent[n] != n) n = parent[n] = parent[parent[n]];
        return n;
    };
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> owner;
    for (std::uint32_t t = 0; t < mesh.triangles.size(); ++t)
        for (int n = 0; n < 3; ++n) {
            const std::uint32_t a = mesh.triangles[t][n], b = mesh.triangles[t][(n + 1) % 3];
            // Ordering the ends makes both directions one key, so the first triangle on an edge is
            // joined with every later one. Triangles that touch only at a corner stay apart.
            const auto key = std::minmax(a, b);
            const auto [it, fresh] = owner.emplace(key, t);
            if (!fresh) parent[find(t)] = find(it->second);
        }
    for (std::uint32_t t = 0; t < parent.size(); ++t) s.components += find(t) == t ? 1 : 0;
    // Shapes, and crossings.
    s.shortestEdge = INFINITY;
    for (std::size_t t = 0; t < mesh.triangles.size(); ++t) {
        const Triangle3 p = pointsOf(mesh, t);
        s.worstQuality = std::min(s.worstQuality, triangleQuality(p));
        for (int n = 0; n < 3; ++n)
            s.shortestEdge = std::min(s.shortestEdge, length(p[(n + 1) % 3] - p[n]));
    }
    const TriangleGrid grid = gridOf(mesh, 2.0 * typicalEdge(mesh));
    for (std::size_t t = 0; t < mesh.triangles.size(); ++t)
        grid.forEachMeeting(boxOf(pointsOf(mesh, t), 0.0), [&](std::uint32_t other) {
            // Taking only higher numbers skips the triangle itself and leaves each pair to its
            // lower number.
            if (other > t && meet(mesh, t, other)) ++s.crossingPairs;
        });
    return s;
}

double largestDistance(const PrintMesh& from, const PrintMesh& to, double reach) {
    const TriangleGrid grid = gridOf(to, std::max(reach, typicalEdge(to)));
    // The corners, the middle and the edges' middles of every triangle.
    static const double kWeights[][3] = {
        {1, 0, 0},   {0, 1, 0},   {0, 0, 1},  {1. / 3, 1. / 3, 1. / 3},
        {.5, .5, 0}, {0, .5, .5}, {.5, 0, .5}};
    // The triangles in parts, side by side on the worker threads; a point
    // with a triangle nearer than the largest distance found so far (in
    // any part) cannot raise it, and its search stops there.
    constexpr std::size_t kPart = 4096;
    // Rounded up: 4097 triangles make two parts, the second with one triangle.
    const std::size_t parts = (from.triangles.size() + kPart - 1) / kPart;
    std::atomic<double> largest{0.0};
    runTasks(parts, [&](std::size_t part) {
        double found = 0.0;
        const std::size_t end = std::min(from.triangles.size(), (part + 1) * kPart);
        for (std::size_t t = part * kPart; t < end; ++t) {
            const Triangle3 p = pointsOf(from, t);
            for (const auto& w : kWeights) {
                const Vector3 point = w[0] * p[0] + w[1] * p[1] + w[2] * p[2];
                const Box3 box{point - Vector3{reach, reach, reach},
                               point + Vector3{reach, reach, reach}};
                // A stale value is harmless here: the shared maximum only grows, so an old one
                // merely makes the search go on longer.
                const double known = std::max(found, largest.load(std::memory_order_relaxed));
                const double enough = known * known;
                // Starting at the square of reach makes a point with nothing nearer count as reach
                // itself.
                double nearest = reach * reach;
                grid.forEachMeeting(box, [&](std::uint32_t other) {
                    if (nearest <= enough) return;
                    nearest =
                        std::min(nearest, squaredDistanceToTriangle(point, pointsOf(to, other)));
                });
                // After an early stop, nearest may exceed the true squared distance, but its root
                // is no larger than known, so the overall maximum is not raised.
                found = std::max(found, std::sqrt(nearest));
            }
        }
        // A failed exchange reloads seen, so the loop ends once this part's value is stored or
        // another part's is at least as large.
        for (double seen = largest.load();
             seen < found && !largest.compare_exchange_weak(seen, found);) {
        }
    });
    return largest.load();
}

}  // namespace velmora::testing
