#include "mesh/surface_triangles.h"

#include <algorithm>
#include <utility>

#include "mesh/mesh_strips.h"

namespace velmora {

namespace {

bool sameCorners(Triangle a, Triangle b) {
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return a == b;
}

// The strips change their winding after the repeated triangle; mesh tools
// want one winding throughout. Every face is turned counter-clockwise in
// (i, j), which is counter-clockwise seen from +z for the positive steps of
// the mesh: the side "Highlights on Top" turns the normals to.
std::array<MeshNode, 3> counterClockwise(std::array<MeshNode, 3> c) {
    const long long area = static_cast<long long>(c[1].i - c[0].i) * (c[2].j - c[0].j) -
                           static_cast<long long>(c[1].j - c[0].j) * (c[2].i - c[0].i);
    if (area < 0) std::swap(c[1], c[2]);
    return c;
}

Triangle cornerIndices(const std::array<MeshNode, 3>& strip, int gridN2) {
    const std::array<MeshNode, 3> corners = counterClockwise(strip);
    Triangle triangle{};
    for (int k = 0; k < 3; ++k) triangle[k] = corners[k].i * (gridN2 + 1) + corners[k].j;
    return triangle;
}

}  // namespace

void forEachSurfaceTriangle(int gridN, int gridN2,
                            const std::function<void(const Triangle&)>& visit) {
    for (int row = 1; row <= gridN; ++row) {
        bool first = true;
        Triangle previous{};
        // The strip's turn at its start draws one triangle twice.
        for (const auto& corners : stripTriangles(row, gridN2)) {
            const Triangle triangle = cornerIndices(corners, gridN2);
            if (first || !sameCorners(triangle, previous)) visit(triangle);
            previous = triangle;
            first = false;
        }
    }
}

std::vector<Triangle> surfaceTriangles(int gridN, int gridN2) {
    std::vector<Triangle> triangles;
    forEachSurfaceTriangle(
        gridN, gridN2, [&triangles](const Triangle& triangle) { triangles.push_back(triangle); });
    return triangles;
}

}  // namespace velmora
