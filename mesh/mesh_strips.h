// The order in which the height-map mesh is drawn: one triangle strip per
// row i = 1 … gridN, spanning the band between rows i − 1 and i. Kept apart
// from the drawing so that the order itself can be checked and reused.
#pragma once

#include <array>
#include <vector>

namespace velmora {

// A node of the mesh: row i (along x), column j (along y).
struct MeshNode {
    int i = 0;
    int j = 0;
    bool operator==(const MeshNode&) const = default;
};

// Walks the strip of row i. For each step j = 1 … gridN2, onStep(j) comes
// first (every vertex of the step carries the colour of node (i, j)), then
// onNode for the step's vertices: (i−1, 0), (i−1, 1), (i, 1) in step 1, and
// (i, j), (i−1, j−1) in every later step.
template <class OnStep, class OnNode>
void walkMeshStrip(int i, int gridN2, OnStep&& onStep, OnNode&& onNode) {
    for (int j = 1; j <= gridN2; ++j) {
        onStep(j);
        if (j == 1) {
            onNode(MeshNode{i - 1, 0});
            onNode(MeshNode{i - 1, 1});
            onNode(MeshNode{i, 1});
        } else {
            onNode(MeshNode{i, j});
            onNode(MeshNode{i - 1, j - 1});
        }
    }
}

// The vertices of the strip of row i in drawing order.
std::vector<MeshNode> stripVertexOrder(int i, int gridN2);

// The triangles OpenGL forms from that strip, in drawing order and with the
// strip's consistent winding (vertices k, k+1, k+2, the first two swapped
// for odd k). Degenerate and repeated triangles are kept.
std::vector<std::array<MeshNode, 3>> stripTriangles(int i, int gridN2);

}  // namespace velmora
