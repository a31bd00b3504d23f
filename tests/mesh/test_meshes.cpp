/*
 * Builds small closed meshes of known shape for other tests to measure. Corners are shared by
 * index, not repeated, and triangles turn counter-clockwise seen from outside, so neighbours run
 * along their common edge in opposite directions. The round one starts from an icosahedron, splits
 * its faces level by level and moves the points onto the sphere at the end.
 */
#include "tests/mesh/test_meshes.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace velmora::testing {

// Three edges of length 1 meet at the origin, so the volume is 1/6.
PrintMesh tetrahedron() {
    return {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
            {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}}};
}

PrintMesh octahedron() {
    return {
        {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}},
        {{0, 2, 4}, {2, 1, 4}, {1, 3, 4}, {3, 0, 4}, {2, 0, 5}, {1, 2, 5}, {3, 1, 5}, {0, 3, 5}}};
}

// A level turns each face into four: 20 faces at level 0, 80 at level 1, 320 at level 2.
PrintMesh icosphere(double r, int levels) {
    const double g = (1.0 + std::sqrt(5.0)) / 2.0;
    std::vector<std::array<double, 3>> points = {{-1, g, 0}, {1, g, 0}, {-1, -g, 0}, {1, -g, 0},
                                                 {0, -1, g}, {0, 1, g}, {0, -1, -g}, {0, 1, -g},
                                                 {g, 0, -1}, {g, 0, 1}, {-g, 0, -1}, {-g, 0, 1}};
    std::vector<MeshTriangle> faces = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                       {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                       {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                       {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
    for (int level = 0; level < levels; ++level) {
        std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> middles;
        const auto middle = [&](std::uint32_t a, std::uint32_t b) {
            // The two faces at an edge name its ends in opposite order. Sorting them gives one
            // key, so both get the same middle point; otherwise the mesh would come apart along
            // the edge.
            const auto key = std::minmax(a, b);
            const auto found = middles.find(key);
            if (found != middles.end()) return found->second;
            points.push_back({(points[a][0] + points[b][0]) / 2, (points[a][1] + points[b][1]) / 2,
                              (points[a][2] + points[b][2]) / 2});
            return middles[key] = static_cast<std::uint32_t>(points.size() - 1);
        };
        std::vector<MeshTriangle> finer;
        for (const MeshTriangle& f : faces) {
            const std::uint32_t ab = middle(f[0], f[1]);
            const std::uint32_t bc = middle(f[1], f[2]);
            const std::uint32_t ca = middle(f[2], f[0]);
            // Three corner parts and the middle one, all turning the same way as the face they
            // replace.
            for (const MeshTriangle& part : {MeshTriangle{f[0], ab, ca}, MeshTriangle{f[1], bc, ab},
                                             MeshTriangle{f[2], ca, bc}, MeshTriangle{ab, bc, ca}})
                finer.push_back(part);
        }
        faces = std::move(finer);
    }
    PrintMesh mesh;
    for (const auto& p : points) {
        // Middle points lie inside the sphere until this step. Dividing by the length, which is
        // never zero as no point is at the centre, and multiplying by r puts them on it.
        const double l = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        mesh.positions.push_back({static_cast<float>(r * p[0] / l),
                                  static_cast<float>(r * p[1] / l),
                                  static_cast<float>(r * p[2] / l)});
    }
    mesh.triangles = std::move(faces);
    return mesh;
}

// Low must be below high on each axis; swapping them on one axis would turn the faces inward.
PrintMesh box(const Point3f& low, const Point3f& high) {
    PrintMesh mesh;
    // The bits of c choose the sides: c = 5 is binary 101, so high x, low y, high z.
    for (int c = 0; c < 8; ++c)
        mesh.positions.push_back(
            {(c & 4) ? high.x : low.x, (c & 2) ? high.y : low.y, (c & 1) ? high.z : low.z});
    // Corner c at ((c >> 2) & 1, (c >> 1) & 1, c & 1); faces facing out.
    mesh.triangles = {{0, 1, 3}, {0, 3, 2}, {4, 6, 7}, {4, 7, 5}, {0, 4, 5}, {0, 5, 1},
                      {2, 3, 7}, {2, 7, 6}, {0, 2, 6}, {0, 6, 4}, {1, 5, 7}, {1, 7, 3}};
    return mesh;
}

}  // namespace velmora::testing
