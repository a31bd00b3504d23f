// What a printable mesh must be, measured on a finished mesh: closed and
// oriented (every edge met by exactly two triangles, once each way),
// 2-manifold at every vertex, free of crossings, and how far it lies from
// another mesh.
#pragma once

#include <cstdint>

#include "mesh/print_mesh.h"

namespace velmora::testing {

struct Soundness {
    std::uint64_t unpairedEdges = 0;    // a directed edge without its reverse, or repeated
    std::uint64_t pinchedVertices = 0;  // whose triangles form more than one fan
    std::uint64_t crossingPairs = 0;    // triangles that meet where they share no corner
    std::uint64_t components = 0;       // of triangles joined by edges
    double worstQuality = 1.0;
    double shortestEdge = 0.0;

    bool closedManifold() const { return unpairedEdges == 0 && pinchedVertices == 0; }
};

Soundness soundnessOf(const PrintMesh& mesh);

// The largest distance from points spread over the triangles of one mesh to
// the other mesh, searched as far as reach (beyond: reach is returned).
double largestDistance(const PrintMesh& from, const PrintMesh& to, double reach);

}  // namespace velmora::testing
