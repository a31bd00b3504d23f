/*
 * Lists the triangles of the grid row by row from the strips that the drawing uses, as node
 * numbers, dropping a triangle that repeats the one before it.
 */
#include "export/surface_triangles.h"

#include <algorithm>

#include "render/mesh_strips.h"

namespace velmora {

namespace {

bool sameCorners(Triangle a, Triangle b) {
    // The parameters are copies, so sorting leaves the caller's corner order alone. (4, 7, 5) and
    // (5, 4, 7) count as the same triangle.
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return a == b;
}

Triangle cornerIndices(const std::array<MeshNode, 3>& corners, int gridN2) {
    Triangle triangle{};
    // Nodes are numbered row by row: with gridN2 = 3, i = 2 and j = 1 give 2 * 4 + 1 = 9.
    for (int k = 0; k < 3; ++k) triangle[k] = corners[k].i * (gridN2 + 1) + corners[k].j;
    return triangle;
}

}  // namespace

std::vector<Triangle> surfaceTriangles(int gridN, int gridN2) {
    std::vector<Triangle> triangles;
    for (int row = 1; row <= gridN; ++row) {
        bool first = true;
        Triangle previous{};
        // The strip's turn at its start draws one triangle twice.
        for (const auto& corners : stripTriangles(row, gridN2)) {
            const Triangle triangle = cornerIndices(corners, gridN2);
            // The first triangle of a row has no predecessor; without the flag it would be
            // compared with the zero-filled previous.
            if (first || !sameCorners(triangle, previous)) triangles.push_back(triangle);
            previous = triangle;
            first = false;
        }
    }
    return triangles;
}

}  // namespace velmora
