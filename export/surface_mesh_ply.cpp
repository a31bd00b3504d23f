/*
 * Writes the height-map grid as vertices and triangles, leaving out nodes that are not finite and
 * renumbering the rest. Nodes are counted densely, row by row, while the view's arrays have a row
 * stride of their own, and arrayIndex converts between the two. The producer first settles the
 * file indices and counts vertices and faces for the header, then walks the same nodes and
 * triangles again to write them.
 */
#include "export/surface_mesh_ply.h"

#include <cstddef>
#include <vector>

#include "mesh/surface_triangles.h"
#include "shading/color_inputs.h"

namespace velmora {

namespace {

std::size_t nodeCount(const ViewState& view) {
    // Zero nodes stand for a view whose arrays do not cover its grid; the loops below then read
    // nothing from them.
    if (!meshCoversGrid(view) || view.gridN < 0 || view.gridN2 < 0) return 0;
    return (static_cast<std::size_t>(view.gridN) + 1) * (static_cast<std::size_t>(view.gridN2) + 1);
}

std::size_t arrayIndex(const ViewState& view, std::size_t node) {
    const auto columns = static_cast<std::size_t>(view.gridN2) + 1;
    // With gridN2 = 3 and nsq = 10, node 6 is row 1, column 2 and sits at 1 * 10 + 2 = 12.
    return node / columns * static_cast<std::size_t>(view.nsq) + node % columns;
}

bool isFiniteNode(const ViewState& view, std::size_t idx) {
    const float position[3] = {view.vx[idx], view.vy[idx], view.vz[idx]};
    const float normal[3] = {view.nx[idx], view.ny[idx], view.nz[idx]};
    return isFiniteVertex(position, normal);
}

void appendNodeLine(PlyText& text, const ViewState& view, std::size_t idx) {
    const float position[3] = {view.vx[idx], view.vy[idx], view.vz[idx]};
    const float normal[3] = {view.nx[idx], view.ny[idx], view.nz[idx]};
    const double shade = meshNodeShade(view, idx);
    // The same shade goes into all three inputs of the colour rule, where the point cloud passes
    // three values taken from the position.
    const double colorInput[3] = {shade, shade, shade};
    text.vertex(position, normal, colorInput, view);
}

// Each node's index in the file, or -1 for a node left out. Empty when every
// node is finite: then the indices are the nodes' own.
std::vector<int> fileIndices(const ViewState& view, std::size_t nodes) {
    // Looks for the first node that is not finite, so a fully finite mesh needs no index list.
    std::size_t node = 0;
    while (node < nodes && isFiniteNode(view, arrayIndex(view, node))) ++node;
    if (node == nodes) return {};
    std::vector<int> indices(nodes);
    // Kept nodes are numbered without gaps: finite, not finite, finite gives 0, -1, 1. These
    // numbers match the order in which the vertex lines are written.
    int next = 0;
    for (node = 0; node < nodes; ++node)
        indices[node] = isFiniteNode(view, arrayIndex(view, node)) ? next++ : -1;
    return indices;
}

// The triangles whose three corners are in the file, in file indices.
void forEachKeptTriangle(const ViewState& view, const std::vector<int>& indices,
                         const std::function<void(int, int, int)>& visit) {
    forEachSurfaceTriangle(view.gridN, view.gridN2, [&](const Triangle& triangle) {
        // Without an index list the node numbers already are the file indices.
        if (indices.empty()) return visit(triangle[0], triangle[1], triangle[2]);
        const int a = indices[static_cast<std::size_t>(triangle[0])];
        const int b = indices[static_cast<std::size_t>(triangle[1])];
        const int c = indices[static_cast<std::size_t>(triangle[2])];
        if (a >= 0 && b >= 0 && c >= 0) visit(a, b, c);
    });
}

// The whole file; returns how many nodes were left out.
std::size_t produceSurfaceMesh(PlyText& text, const ViewState& view) {
    const std::size_t nodes = nodeCount(view);
    const std::vector<int> indices = fileIndices(view, nodes);
    std::size_t kept = nodes;
    // Each -1 is one node left out; an empty list leaves kept equal to nodes.
    for (const int index : indices) kept -= index < 0 ? 1 : 0;
    std::size_t faces = 0;
    // The test for kept matters for a view without usable arrays: its index list is empty too, and
    // the grid's triangles would otherwise be counted although the file has no vertices. The
    // writing pass below repeats the test so that both agree.
    if (kept != 0) forEachKeptTriangle(view, indices, [&faces](int, int, int) { ++faces; });

    text.preamble("Velmora surface mesh");
    text.element("vertex", kept);
    text.vertexProperties();
    text.element("face", faces);
    // Belongs to the face element declared just before, so it has to stand between that line and
    // the end of the header.
    text.append("property list uchar int vertex_indices\n");
    text.endHeader();
    for (std::size_t node = 0; node < nodes; ++node)
        if (indices.empty() || indices[node] >= 0)
            appendNodeLine(text, view, arrayIndex(view, node));
    if (kept != 0)
        forEachKeptTriangle(view, indices, [&text](int a, int b, int c) { text.face(a, b, c); });
    return nodes - kept;
}

}  // namespace

std::string surfaceMeshPly(const ViewState& view) {
    return plyString([&view](PlyText& text) { return produceSurfaceMesh(text, view); });
}

Expected<std::size_t, FileError> writeSurfaceMeshPly(const std::string& path,
                                                     const ViewState& view) {
    return writePlyFile(path, [&view](PlyText& text) { return produceSurfaceMesh(text, view); });
}

}  // namespace velmora
