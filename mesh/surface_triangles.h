// The triangles the surface drawing covers, as node indices. Each mesh row
// i >= 1 is drawn as one triangle strip
//   (i-1, 0), (i-1, 1), (i, 1), (i, 2), (i-1, 1), (i, 3), (i-1, 2), ...,
//   (i, gridN2), (i-1, gridN2 - 1);
// the third of its triangles covers the second again and is left out. Every
// face is wound counter-clockwise seen from +z, whichever way the strip
// turned it.
#pragma once

#include <array>
#include <functional>
#include <vector>

namespace velmora {

// Corners as indices in node order: node (i, j) is i * (gridN2 + 1) + j.
using Triangle = std::array<int, 3>;

// Every distinct triangle of the rows 1 to gridN, row by row in strip order.
std::vector<Triangle> surfaceTriangles(int gridN, int gridN2);

// The same triangles one at a time, without a list of them all.
void forEachSurfaceTriangle(int gridN, int gridN2,
                            const std::function<void(const Triangle&)>& visit);

}  // namespace velmora
