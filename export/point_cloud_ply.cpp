#include "export/point_cloud_ply.h"

#include <cmath>
#include <cstddef>

#include "common/atomic_file.h"
#include "export/ply_text.h"

namespace velmora {

namespace {

std::size_t exportedPointCount(const ViewState& view) {
    if (!view.vertices || view.totalVertices <= 0) return 0;
    const auto total = static_cast<std::size_t>(view.totalVertices);
    return total < view.vertices->size() ? total : view.vertices->size();
}

void appendPointLine(std::string& text, const Point3f& point, const ViewParameters& parameters) {
    const double x = point.x;
    const double y = point.y;
    const double z = point.z;
    const float position[3] = {point.x, point.y, point.z};
    const double length = std::sqrt(x * x + y * y + z * z);
    float normal[3] = {0.0f, 0.0f, 0.0f};
    if (length > 0.0) {
        normal[0] = static_cast<float>(x / length);
        normal[1] = static_cast<float>(y / length);
        normal[2] = static_cast<float>(z / length);
    }
    // The cloud's colour: the squared coordinates, as the drawing forms them.
    const double colorInput[3] = {x * x, y * y, z * z};
    appendVertexLine(text, position, normal, colorInput, parameters);
}

}  // namespace

std::string pointCloudPly(const ViewState& view) {
    const std::size_t count = exportedPointCount(view);
    std::string text;
    appendPlyPreamble(text, "Velmora point cloud");
    appendPlyElement(text, "vertex", count);
    appendVertexProperties(text);
    appendPlyEndHeader(text);
    for (std::size_t index = 0; index < count; ++index)
        appendPointLine(text, (*view.vertices)[index], view);
    return text;
}

std::optional<std::string> writePointCloudPly(const std::string& path, const ViewState& view) {
    return writeFileAtomically(path, pointCloudPly(view));
}

}  // namespace velmora
