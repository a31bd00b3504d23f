// What the colour rule is fed: a point of the cloud gives its squared
// coordinates, a node of the height-map mesh its shade in all three
// channels. The drawing and the PLY export take both from here, so a file
// carries the colours the picture shows.
#pragma once

#include <array>
#include <cstddef>

#include "fractal/view_state.h"
#include "mesh/mesh_strips.h"

namespace velmora {

// The colour inputs of a point: x², y², z², each squared in double.
std::array<double, 3> pointColorInput(const Point3f& point);

// The entry of mesh node (i, j) in the height-map arrays: i * nsq + j.
std::size_t meshArrayIndex(const ViewState& view, MeshNode node);

// The shade of the mesh node at array index idx: x² + y² + 10·z² + vshade,
// in double.
double meshNodeShade(const ViewState& view, std::size_t idx);

}  // namespace velmora
