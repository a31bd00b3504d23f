// Quaternion values and the three operations the iteration needs. All
// arithmetic is in doubles, in the order written: results are bit-exact.
#pragma once

namespace velmora {

struct Quat {
    double r = 0.0;
    double i = 0.0;
    double j = 0.0;
    double k = 0.0;
};

inline bool operator==(const Quat& a, const Quat& b) {
    return a.r == b.r && a.i == b.i && a.j == b.j && a.k == b.k;
}

// (r² − i² − j² − k², 2·r·i, 2·r·j, 2·r·k)
inline Quat quatSquare(Quat q) {
    return {q.r * q.r - q.i * q.i - q.j * q.j - q.k * q.k, 2 * q.r * q.i, 2 * q.r * q.j,
            2 * q.r * q.k};
}

// The Hamilton product a·b.
inline Quat quatMultiply(Quat a, Quat b) {
    return {a.r * b.r - a.i * b.i - a.j * b.j - a.k * b.k,
            a.r * b.i + a.i * b.r + a.j * b.k - a.k * b.j,
            a.r * b.j + a.j * b.r + a.k * b.i - a.i * b.k,
            a.r * b.k + a.k * b.r + a.i * b.j - a.j * b.i};
}

inline Quat quatAdd(Quat a, Quat b) { return {a.r + b.r, a.i + b.i, a.j + b.j, a.k + b.k}; }

// r² + i² + j² + k²
inline double quatNormSquared(Quat q) { return q.r * q.r + q.i * q.i + q.j * q.j + q.k * q.k; }

// The three operations as the formulas' step takes them
// (fractal/formula_step_body.h).
struct QuatArithmetic {
    static Quat square(const Quat& q) { return quatSquare(q); }
    static Quat multiply(const Quat& a, const Quat& b) { return quatMultiply(a, b); }
    static Quat add(const Quat& a, const Quat& b) { return quatAdd(a, b); }
};

}  // namespace velmora
