// Small closed meshes built by hand for the tests: a tetrahedron, an
// octahedron, a sphere of subdivided icosahedron faces, a box.
#pragma once

#include "mesh/print_mesh.h"

namespace velmora::testing {

PrintMesh tetrahedron();
PrintMesh octahedron();
// Radius r about the origin, each icosahedron face cut into 4^levels.
PrintMesh icosphere(double r, int levels);
// The box from low to high, two triangles a face.
PrintMesh box(const Point3f& low, const Point3f& high);

}  // namespace velmora::testing
