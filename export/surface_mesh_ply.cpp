#include "export/surface_mesh_ply.h"

#include <cstddef>
#include <vector>

#include "common/atomic_file.h"
#include "common/c_locale_text.h"
#include "export/ply_text.h"
#include "export/surface_triangles.h"

namespace velmora {

namespace {

std::size_t nodeCount(const ViewState& view) {
    if (!meshCoversGrid(view) || view.gridN < 0 || view.gridN2 < 0) return 0;
    return (static_cast<std::size_t>(view.gridN) + 1) * (static_cast<std::size_t>(view.gridN2) + 1);
}

// The drawing's shade of a node: x² + y² + 10·z² + vshade, in double.
double nodeShade(const ViewState& view, std::size_t idx) {
    const double x = view.vx[idx];
    const double y = view.vy[idx];
    const double z = view.vz[idx];
    return x * x + y * y + 10.0 * (z * z) + static_cast<double>(view.vshade[idx]);
}

void appendNodeLine(std::string& text, const ViewState& view, std::size_t idx) {
    const float position[3] = {view.vx[idx], view.vy[idx], view.vz[idx]};
    const float normal[3] = {view.nx[idx], view.ny[idx], view.nz[idx]};
    const double shade = nodeShade(view, idx);
    const double colorInput[3] = {shade, shade, shade};
    appendVertexLine(text, position, normal, colorInput, view);
}

void appendNodes(std::string& text, const ViewState& view) {
    const auto stride = static_cast<std::size_t>(view.nsq);
    for (int i = 0; i <= view.gridN; ++i)
        for (int j = 0; j <= view.gridN2; ++j)
            appendNodeLine(text, view,
                           static_cast<std::size_t>(i) * stride + static_cast<std::size_t>(j));
}

void appendFaces(std::string& text, const std::vector<Triangle>& triangles) {
    for (const Triangle& triangle : triangles) {
        text += '3';
        for (const int corner : triangle) {
            text += ' ';
            text += formatDecimal(corner);
        }
        text += '\n';
    }
}

}  // namespace

std::string surfaceMeshPly(const ViewState& view) {
    const std::size_t nodes = nodeCount(view);
    const std::vector<Triangle> triangles =
        nodes == 0 ? std::vector<Triangle>{} : surfaceTriangles(view.gridN, view.gridN2);
    std::string text;
    appendPlyPreamble(text, "Velmora surface mesh");
    appendPlyElement(text, "vertex", nodes);
    appendVertexProperties(text);
    appendPlyElement(text, "face", triangles.size());
    text += "property list uchar int vertex_indices\n";
    appendPlyEndHeader(text);
    if (nodes != 0) appendNodes(text, view);
    appendFaces(text, triangles);
    return text;
}

std::optional<std::string> writeSurfaceMeshPly(const std::string& path, const ViewState& view) {
    return writeFileAtomically(path, surfaceMeshPly(view));
}

}  // namespace velmora
