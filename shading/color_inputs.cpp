/*
 * Turns points and mesh nodes into the numbers the colour rule takes, widening each float before
 * it is squared.
 */
#include "shading/color_inputs.h"

namespace velmora {

namespace {

// Squaring in double keeps large values finite: 1e20f gives about 1e40, beyond the float range.
double squared(float coordinate) {
    const double c = coordinate;
    return c * c;
}

}  // namespace

std::array<double, 3> pointColorInput(const Point3f& point) {
    return {squared(point.x), squared(point.y), squared(point.z)};
}

std::size_t meshArrayIndex(const ViewState& view, MeshNode node) {
    return static_cast<std::size_t>(node.i) * static_cast<std::size_t>(view.nsq) +
           static_cast<std::size_t>(node.j);
}

double meshNodeShade(const ViewState& view, std::size_t idx) {
    return squared(view.vx[idx]) + squared(view.vy[idx]) + 10.0 * squared(view.vz[idx]) +
           static_cast<double>(view.vshade[idx]);
}

}  // namespace velmora
