#include "mesh/wall_thickness.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "fractal/worker_pool.h"
#include "mesh/triangle_geometry.h"
#include "mesh/triangle_grid.h"

namespace velmora {

namespace {

constexpr std::size_t kVerticesPerTask = 2048;
constexpr std::size_t kTasksPerReport = 16;
// A ray is followed in this many pieces, nearest first, and the grid's cells
// are a piece long: a ray that leaves the solid early looks no further, and
// a long one searches a few small boxes rather than one as wide as its reach.
constexpr int kRayPieces = 4;

struct Surroundings {
    std::vector<std::uint32_t> first;  // by vertex, into triangles; one more at the end
    std::vector<std::uint32_t> triangles;
};

Surroundings surroundingsOf(const PrintMesh& mesh) {
    Surroundings s;
    s.first.assign(mesh.positions.size() + 1, 0);
    for (const MeshTriangle& t : mesh.triangles)
        for (std::uint32_t v : t) ++s.first[v + 1];
    for (std::size_t v = 0; v < mesh.positions.size(); ++v) s.first[v + 1] += s.first[v];
    s.triangles.resize(s.first.back());
    std::vector<std::uint32_t> fill(s.first.begin(), s.first.end() - 1);
    for (std::uint32_t t = 0; t < mesh.triangles.size(); ++t)
        for (std::uint32_t v : mesh.triangles[t]) s.triangles[fill[v]++] = t;
    return s;
}

Triangle3 triangleOf(const PrintMesh& mesh, std::uint32_t t) {
    const MeshTriangle& corners = mesh.triangles[t];
    return {toVector3(mesh.positions[corners[0]]), toVector3(mesh.positions[corners[1]]),
            toVector3(mesh.positions[corners[2]])};
}

// Where the ray origin + s × direction meets the triangle (s > 0), or a
// negative number (after Möller and Trumbore).
double rayHit(const Vector3& origin, const Vector3& direction, const Triangle3& t) {
    const Vector3 e1 = t[1] - t[0], e2 = t[2] - t[0];
    const Vector3 p = cross(direction, e2);
    const double det = dot(e1, p);
    if (std::fabs(det) < 1e-300) return -1.0;
    const Vector3 s = origin - t[0];
    const double u = dot(s, p) / det;
    if (u < 0.0 || u > 1.0) return -1.0;
    const Vector3 q = cross(s, e1);
    const double v = dot(direction, q) / det;
    if (v < 0.0 || u + v > 1.0) return -1.0;
    return dot(e2, q) / det;
}

double pieceEnd(double reach, int piece) { return reach * (piece + 1) / kRayPieces; }

// The box of a piece of the ray, a little wider than the piece, so that a
// hit rounded onto the border between two pieces is inside both.
Box3 pieceBox(const Vector3& origin, const Vector3& direction, double reach, int piece) {
    const Vector3 from = origin + (reach * piece / kRayPieces) * direction;
    const Vector3 to = origin + pieceEnd(reach, piece) * direction;
    const double slack = 1e-9 * reach;
    return boxOf({from, to, to}, slack);
}

struct Tally {
    double thinnest = INFINITY;
    double thinArea = 0.0;
    double area = 0.0;
};

}  // namespace

std::optional<WallReport> measureWalls(const PrintMesh& mesh, double minimum, double reach,
                                       const std::function<bool(double)>& progress) {
    WallReport report;
    report.reach = reach;
    if (mesh.triangles.empty()) return report;
    const Surroundings around = surroundingsOf(mesh);
    TriangleGrid grid(reach / kRayPieces);
    for (std::uint32_t t = 0; t < mesh.triangles.size(); ++t)
        grid.insert(t, boxOf(triangleOf(mesh, t)));

    const std::size_t vertices = mesh.positions.size();
    const std::size_t tasks = (vertices + kVerticesPerTask - 1) / kVerticesPerTask;
    std::vector<Tally> tallies(tasks);
    const auto measure = [&](std::size_t task) {
        Tally& tally = tallies[task];
        const std::size_t end = std::min(vertices, (task + 1) * kVerticesPerTask);
        for (std::size_t v = task * kVerticesPerTask; v < end; ++v) {
            Vector3 normal{};
            double area = 0.0;
            for (std::uint32_t n = around.first[v]; n < around.first[v + 1]; ++n) {
                const Vector3 a = areaNormal(triangleOf(mesh, around.triangles[n]));
                normal = normal + a;
                area += length(a) / 6.0;  // a third of each triangle's area
            }
            tally.area += area;
            const double l = length(normal);
            if (!(l > 0.0)) continue;
            const Vector3 inwards = (-1.0 / l) * normal;
            const Vector3 origin = toVector3(mesh.positions[v]);
            double nearest = INFINITY;
            bool leaves = false;
            const auto hit = [&](std::uint32_t t) {
                const MeshTriangle& corners = mesh.triangles[t];
                if (corners[0] == v || corners[1] == v || corners[2] == v) return;
                const Triangle3 points = triangleOf(mesh, t);
                const double s = rayHit(origin, inwards, points);
                if (s > 0.0 && s <= reach && s < nearest) {
                    nearest = s;
                    leaves = dot(areaNormal(points), inwards) > 0.0;
                }
            };
            // A hit within a piece is nearer than any in the pieces after it.
            for (int piece = 0; piece < kRayPieces; ++piece) {
                grid.forEachMeeting(pieceBox(origin, inwards, reach, piece), hit);
                if (nearest <= pieceEnd(reach, piece)) break;
            }
            if (!leaves) continue;
            tally.thinnest = std::min(tally.thinnest, nearest);
            if (nearest < minimum) tally.thinArea += area;
        }
    };
    for (std::size_t first = 0; first < tasks; first += kTasksPerReport) {
        const std::size_t count = std::min(kTasksPerReport, tasks - first);
        runTasks(count, [&](std::size_t task) { measure(first + task); });
        if (progress && !progress(static_cast<double>(first + count) / static_cast<double>(tasks)))
            return std::nullopt;
    }
    Tally total;
    for (const Tally& tally : tallies) {
        total.thinnest = std::min(total.thinnest, tally.thinnest);
        total.thinArea += tally.thinArea;
        total.area += tally.area;
    }
    if (std::isfinite(total.thinnest)) report.thinnest = total.thinnest;
    report.thinShare = total.area > 0.0 ? total.thinArea / total.area : 0.0;
    return report;
}

}  // namespace velmora
