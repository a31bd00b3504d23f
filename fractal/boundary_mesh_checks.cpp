#include "fractal/boundary_mesh_checks.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace velmora {

namespace {

// The finest distance the mesh tells apart: half the last bisection's
// interval, a lattice step (two half steps) over 2^(bisections + 1).
constexpr double kFinestPerHalfStep = 1.0 / (1 << kBoundaryBisections);

// Room to spare below the largest float: the padding samples beyond the
// lattice and the vertices' rounding stay finite.
constexpr double kLargestCoordinate = std::numeric_limits<float>::max() / 2;

bool fitsFloats(double halfStep, int size) {
    if (!std::isfinite(halfStep) || halfStep <= 0) return false;
    if (halfStep * kFinestPerHalfStep < std::numeric_limits<float>::min()) return false;
    return halfStep * (static_cast<double>(size) + 2) <= kLargestCoordinate;
}

std::string stepText(double step) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, step, std::chars_format::general, 3);
    return std::string(text, end.ptr);
}

}  // namespace

Status checkBoundaryWindow(const BoundaryLattice& lattice) {
    if (fitsFloats(lattice.halfStepX, lattice.size) && fitsFloats(lattice.halfStepY, lattice.size))
        return {};
    const double step =
        2 * (fitsFloats(lattice.halfStepX, lattice.size) ? lattice.halfStepY : lattice.halfStepX);
    return fail(
        "The boundary mesh's window is too small or too large for float coordinates "
        "(lattice step " +
        stepText(step) + "); a positive magnification nearer 1 gives one that fits.");
}

Status checkBoundaryMeshNotEmpty(const BoundaryMeshFigures& figures, const std::string& name) {
    if (figures.triangles > 0) return {};
    return fail("The boundary mesh \"" + name +
                "\" is empty: no sample of its lattice is inside the set; a larger lattice size "
                "may find some.");
}

}  // namespace velmora
