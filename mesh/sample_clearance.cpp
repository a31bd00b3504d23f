#include "mesh/sample_clearance.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace velmora {

namespace {

// A coordinate in lattice units: sample m sits at m.
double latticeUnits(double coordinate, double halfStep, int size) {
    return (coordinate / halfStep + static_cast<double>(size)) / 2.0;
}

double worldOf(double units, double halfStep, int size) {
    return (2.0 * units - static_cast<double>(size)) * halfStep;
}

// Below this share of a step a lattice coordinate counts as on the sample's
// plane: float rounding of a coordinate stays far below it, and bisection
// never stops nearer than 1/512 of an edge to its ends.
constexpr double kOnPlane = 1.0 / 1024.0;

}  // namespace

Point3f clearOfSamples(const BoundaryLattice& lattice, const Point3f& vertex, double clearance) {
    const int n = lattice.size;
    const std::array<double, 3> units{latticeUnits(vertex.x, lattice.halfStepX, n),
                                      latticeUnits(vertex.y, lattice.halfStepY, n),
                                      latticeUnits(vertex.z, lattice.halfStepY, n)};
    // Nearest sample, and the offset from it along each axis.
    std::array<double, 3> sample{}, offset{};
    for (int a = 0; a < 3; ++a) {
        sample[a] = std::round(units[a]);
        offset[a] = units[a] - sample[a];
    }
    // On an edge, every axis's offset is 0 or ± the same share t.
    double t = 0.0;
    for (double o : offset) t = std::max(t, std::fabs(o));
    if (t < kOnPlane || t >= clearance) return vertex;
    std::array<double, 3> direction{};
    for (int a = 0; a < 3; ++a) {
        const double o = std::fabs(offset[a]);
        if (o < kOnPlane) continue;
        if (std::fabs(o - t) > kOnPlane) return vertex;  // not on a lattice edge
        direction[a] = offset[a] > 0 ? 1.0 : -1.0;
    }
    Point3f moved = vertex;
    const double halfSteps[3] = {lattice.halfStepX, lattice.halfStepY, lattice.halfStepY};
    float* coordinates[3] = {&moved.x, &moved.y, &moved.z};
    for (int a = 0; a < 3; ++a)
        if (direction[a] != 0.0)
            *coordinates[a] =
                static_cast<float>(worldOf(sample[a] + clearance * direction[a], halfSteps[a], n));
    return moved;
}

float clearedHeightAbove(const BoundaryLattice& lattice, std::int64_t k, double clearance) {
    return static_cast<float>(
        worldOf(static_cast<double>(k) + clearance, lattice.halfStepY, lattice.size));
}

}  // namespace velmora
