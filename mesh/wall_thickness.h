// How thick the walls of a mesh are, as a printer sees them: from each
// vertex a ray goes inwards, against the vertex's normal, to the first
// triangle it leaves the solid through; that distance is the wall there.
// Rays are followed only so far, so very thick parts read as "at least".
#pragma once

#include <functional>
#include <optional>

#include "mesh/print_mesh.h"

namespace velmora {

struct WallReport {
    // The thinnest wall found; none when every ray went further than reach.
    std::optional<double> thinnest;
    double reach = 0.0;
    // The share of the surface area whose wall is thinner than the minimum.
    double thinShare = 0.0;
};

// The walls of a mesh (in millimetres) against the minimum; rays followed as
// far as reach. progress is told the share done and may cancel (nullopt).
std::optional<WallReport> measureWalls(const PrintMesh& mesh, double minimum, double reach,
                                       const std::function<bool(double)>& progress = {});

}  // namespace velmora
