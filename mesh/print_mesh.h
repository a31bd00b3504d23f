// A finished mesh: vertices in the cloud's coordinates and triangles by
// their corners (counter-clockwise seen from outside). The placement that
// puts it on the build plate in millimetres is applied when it is written.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "fractal/view_state.h"

namespace velmora {

using MeshTriangle = std::array<std::uint32_t, 3>;

struct PrintMesh {
    std::vector<Point3f> positions;
    std::vector<MeshTriangle> triangles;
};

}  // namespace velmora
