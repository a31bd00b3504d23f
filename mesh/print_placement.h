// Where a mesh stands on the build plate: scaled so that its longest side
// has the print size in millimetres, centred over the plate's origin in x
// and y, its lowest point at z = 0.
#pragma once

#include "mesh/print_mesh.h"
#include "mesh/vector3.h"

namespace velmora {

struct MeshBounds {
    Vector3 low, high;
};

// The bounds of the mesh's vertices (all zero for an empty mesh).
MeshBounds boundsOf(const PrintMesh& mesh);

struct Placement {
    double scale = 1.0;  // millimetres per cloud unit
    Vector3 origin;      // the cloud point that goes to (0, 0, 0)
};

// The placement giving the longest side printSize millimetres.
Placement placementOnPlate(const MeshBounds& bounds, double printSize);

inline Point3f placed(const Placement& placement, const Point3f& p) {
    return {static_cast<float>((static_cast<double>(p.x) - placement.origin.x) * placement.scale),
            static_cast<float>((static_cast<double>(p.y) - placement.origin.y) * placement.scale),
            static_cast<float>((static_cast<double>(p.z) - placement.origin.z) * placement.scale)};
}

// The mesh with every vertex placed.
PrintMesh placedMesh(const PrintMesh& mesh, const Placement& placement);

}  // namespace velmora
