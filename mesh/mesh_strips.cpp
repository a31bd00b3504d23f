/*
 * Turns the header's strip walk into lists: one pass gathers the nodes, and a window of three slid
 * over them forms the triangles.
 */
#include "mesh/mesh_strips.h"

#include <cstddef>

namespace velmora {

std::vector<MeshNode> stripVertexOrder(int i, int gridN2) {
    std::vector<MeshNode> order;
    walkMeshStrip(
        i, gridN2, [](int) {}, [&order](MeshNode node) { order.push_back(node); });
    return order;
}

std::vector<std::array<MeshNode, 3>> stripTriangles(int i, int gridN2) {
    const std::vector<MeshNode> order = stripVertexOrder(i, gridN2);
    std::vector<std::array<MeshNode, 3>> triangles;
    // Written as k + 2 < size, since size() − 2 would wrap for an empty order. With gridN2 = 2,
    // five nodes give three triangles.
    for (std::size_t k = 0; k + 2 < order.size(); ++k) {
        if (k % 2 == 0)
            triangles.push_back({order[k], order[k + 1], order[k + 2]});
        else
            triangles.push_back({order[k + 1], order[k], order[k + 2]});
    }
    return triangles;
}

}  // namespace velmora
