/*
 * Finds the box around a mesh, derives from it the scale and origin that stand it on the plate,
 * and applies them to a copy, leaving the given mesh as it was.
 */
#include "mesh/print_placement.h"

#include <algorithm>

namespace velmora {

MeshBounds boundsOf(const PrintMesh& mesh) {
    if (mesh.positions.empty()) return {};
    // Starts from a real vertex; starting from zero would stretch the box to the origin.
    MeshBounds bounds{toVector3(mesh.positions[0]), toVector3(mesh.positions[0])};
    for (const Point3f& p : mesh.positions) {
        bounds.low = {std::min<double>(bounds.low.x, p.x), std::min<double>(bounds.low.y, p.y),
                      std::min<double>(bounds.low.z, p.z)};
        bounds.high = {std::max<double>(bounds.high.x, p.x), std::max<double>(bounds.high.y, p.y),
                       std::max<double>(bounds.high.z, p.z)};
    }
    return bounds;
}

Placement placementOnPlate(const MeshBounds& bounds, double printSize) {
    const Vector3 extent = bounds.high - bounds.low;
    const double longest = std::max({extent.x, extent.y, extent.z});
    Placement placement;
    // A mesh without extent keeps scale 1, avoiding a division by zero. Sides of 4, 2 and 1 with a
    // print size of 100 give 25.
    placement.scale = longest > 0.0 ? printSize / longest : 1.0;
    placement.origin = {(bounds.low.x + bounds.high.x) / 2.0, (bounds.low.y + bounds.high.y) / 2.0,
                        bounds.low.z};
    return placement;
}

PrintMesh placedMesh(const PrintMesh& mesh, const Placement& placement) {
    PrintMesh result;
    // Triangles refer to vertices by index, so the positions must be added in their old order.
    result.triangles = mesh.triangles;
    result.positions.reserve(mesh.positions.size());
    for (const Point3f& p : mesh.positions) result.positions.push_back(placed(placement, p));
    return result;
}

}  // namespace velmora
