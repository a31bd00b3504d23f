/*
 * Turns the stored points into PLY vertices in two passes over the same list: the first counts the
 * points that can be written, because the header needs that number, and the second writes them.
 * Both passes use isFinitePoint, which keeps the header's count equal to the number of vertex
 * lines. The string and the file version share one producer, so their text is the same.
 */
#include "export/point_cloud_ply.h"

#include <cmath>
#include <cstddef>

#include "shading/color_inputs.h"

namespace velmora {

namespace {

std::size_t exportedPointCount(const ViewState& view) {
    if (!view.vertices || view.totalVertices <= 0) return 0;
    const auto total = static_cast<std::size_t>(view.totalVertices);
    // Takes the smaller of the two counts, so a total of 500 with 300 points in the list reads 300
    // and stays inside it.
    return total < view.vertices->size() ? total : view.vertices->size();
}

// The unit direction from the origin, or 0 0 0 at the origin.
void directionOf(const Point3f& point, float normal[3]) {
    const double x = point.x;
    const double y = point.y;
    const double z = point.z;
    // Doubles keep the squares in range: a coordinate of 1e30 squares to 1e60, which a float
    // cannot hold. For the point (3, 0, 4) the length is 5 and the direction (0.6, 0, 0.8).
    const double length = std::sqrt(x * x + y * y + z * z);
    normal[0] = normal[1] = normal[2] = 0.0f;
    // A NaN length fails this test too and leaves the zero normal; isFinitePoint then rejects the
    // point by its position. An infinite coordinate gives a NaN direction and is rejected as well.
    if (length > 0.0) {
        normal[0] = static_cast<float>(x / length);
        normal[1] = static_cast<float>(y / length);
        normal[2] = static_cast<float>(z / length);
    }
}

bool isFinitePoint(const Point3f& point) {
    const float position[3] = {point.x, point.y, point.z};
    float normal[3];
    directionOf(point, normal);
    return isFiniteVertex(position, normal);
}

void appendPointLine(PlyText& text, const Point3f& point, const ViewParameters& parameters) {
    const float position[3] = {point.x, point.y, point.z};
    float normal[3];
    directionOf(point, normal);
    text.vertex(position, normal, pointColorInput(point).data(), parameters);
}

// The whole file; returns how many points were left out.
std::size_t producePointCloud(PlyText& text, const ViewState& view) {
    const std::size_t count = exportedPointCount(view);
    std::size_t finite = 0;
    for (std::size_t index = 0; index < count; ++index)
        finite += isFinitePoint((*view.vertices)[index]) ? 1 : 0;
    text.preamble("Velmora point cloud");
    text.element("vertex", finite);
    text.vertexProperties();
    text.endHeader();
    for (std::size_t index = 0; index < count; ++index)
        if (isFinitePoint((*view.vertices)[index]))
            appendPointLine(text, (*view.vertices)[index], view);
    // The difference is the number of points left out, which writePlyFile passes on to its caller.
    return count - finite;
}

}  // namespace

std::string pointCloudPly(const ViewState& view) {
    return plyString([&view](PlyText& text) { return producePointCloud(text, view); });
}

Expected<std::size_t, FileError> writePointCloudPly(const std::string& path,
                                                    const ViewState& view) {
    return writePlyFile(path, [&view](PlyText& text) { return producePointCloud(text, view); });
}

}  // namespace velmora
