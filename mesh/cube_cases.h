// The boundary's triangles in one lattice cube, worked out once for each of
// the 256 ways its eight corners can be inside or outside.
//
// Corner c of a cube sits at offset ((c >> 2) & 1, (c >> 1) & 1, c & 1) in
// (x, y, z). The cube is split into six tetrahedra that run 0 → one axis →
// two axes → 7, one per order of the axes; every edge then goes from a lower
// corner to a higher one. A tetrahedron with corners on both sides holds one
// triangle (one corner alone on its side) or two (two on each side), whose
// corners lie on its edges between the sides.
#pragma once

#include <array>
#include <cstdint>

namespace velmora {

inline constexpr std::array<std::array<int, 4>, 6> kCubeTetrahedra{
    {{0, 4, 6, 7}, {0, 4, 5, 7}, {0, 2, 6, 7}, {0, 2, 3, 7}, {0, 1, 5, 7}, {0, 1, 3, 7}}};

// An edge of the cube: its lower corner × 8 + its upper corner.
inline constexpr int cubeEdge(int a, int b) { return a < b ? a * 8 + b : b * 8 + a; }

// How a mean of one to three corners adds up one coordinate: the count
// and, in the corners' order, which side of the cube each lies on along
// that axis (bit n for the n-th corner). Numbered 0 … 13 as
// 2^count − 2 + sides, so that a table of the 14 sums of a row, a column or
// a slab gives the sum for any set of corners.
inline constexpr int kCornerSums = 14;
constexpr std::uint8_t cornerSumOf(const std::array<int, 4>& corners, int count, int axisShift) {
    int sides = 0;
    for (int n = 0; n < count; ++n) sides |= (corners[n] >> axisShift & 1) << n;
    return static_cast<std::uint8_t>((1 << count) - 2 + sides);
}

// The triangles of one tetrahedron, and the sums, along x, y and z, of the
// means of its corners inside and outside (whose difference is the
// direction the triangles face).
struct TetrahedronTriangles {
    std::uint8_t triangles = 0;
    std::array<std::array<std::uint8_t, 3>, 2> edges{};  // each triangle's corners, by cubeEdge
    std::array<std::uint8_t, 3> inSums{}, outSums{};     // x, y, z
};

// The tetrahedra of a cube that hold triangles, in the order above.
struct CubeCase {
    std::uint8_t count = 0;
    std::array<TetrahedronTriangles, 6> tetrahedra{};
};

// With ins and outs the corners on each side: one triangle from the corner
// alone on its side to the three others, or two across the four edges
// between the pairs (a and b inside, c and d outside): ac ad bd, ac bd bc.
constexpr TetrahedronTriangles tetrahedronTriangles(const std::array<int, 4>& corners,
                                                    unsigned inside) {
    TetrahedronTriangles t;
    std::array<int, 4> in{}, out{};
    int ins = 0, outs = 0;
    for (int c : corners) (inside >> c & 1) != 0 ? in[ins++] = c : out[outs++] = c;
    if (ins == 0 || outs == 0) return t;
    for (int axis = 0; axis < 3; ++axis) {
        t.inSums[axis] = cornerSumOf(in, ins, 2 - axis);
        t.outSums[axis] = cornerSumOf(out, outs, 2 - axis);
    }
    const auto edge = [](int a, int b) { return static_cast<std::uint8_t>(cubeEdge(a, b)); };
    if (ins == 1 || outs == 1) {
        const int lone = ins == 1 ? in[0] : out[0];
        const auto& others = ins == 1 ? out : in;
        t.triangles = 1;
        t.edges[0] = {edge(lone, others[0]), edge(lone, others[1]), edge(lone, others[2])};
        return t;
    }
    t.triangles = 2;
    t.edges[0] = {edge(in[0], out[0]), edge(in[0], out[1]), edge(in[1], out[1])};
    t.edges[1] = {edge(in[0], out[0]), edge(in[1], out[1]), edge(in[1], out[0])};
    return t;
}

constexpr std::array<CubeCase, 256> makeCubeCases() {
    std::array<CubeCase, 256> cases{};
    for (unsigned inside = 0; inside < 256; ++inside)
        for (const auto& corners : kCubeTetrahedra) {
            const TetrahedronTriangles t = tetrahedronTriangles(corners, inside);
            if (t.triangles != 0) cases[inside].tetrahedra[cases[inside].count++] = t;
        }
    return cases;
}

// Indexed by the cube's inside corners: bit c set where corner c is inside.
inline constexpr std::array<CubeCase, 256> kCubeCases = makeCubeCases();

}  // namespace velmora
