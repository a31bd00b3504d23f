// The vectorised classification kernels: many samples iterated side by side,
// every lane doing the scalar iteration's operations in the scalar order (no
// fused multiply-add), so that every lane's result is the scalar result to
// the bit. One kernel per instruction set; the best one this processor runs
// is chosen at run time, and any one can be forced for tests and benchmarks.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "fractal/formulas.h"
#include "fractal/iteration.h"
#include "fractal/view_state.h"

namespace velmora {

// "scalar" is the reference path: the plain iteration, one sample at a time.
enum class KernelKind { scalar, portable, sse2, avx2, avx512 };

// The lines of one slice for the boundary scan. Line n has the fixed
// coordinate fixed[n]; its samples run k = firstSample, firstSample + 2, …,
// up to lastSample at (k − half) × step along z (alongZ) or y.
struct SliceLines {
    IterationSetup iteration;
    float curX = 0.0f;
    const float* fixed = nullptr;
    std::int64_t lineCount = 0;
    bool alongZ = true;
    std::int64_t firstSample = 0;
    std::int64_t lastSample = 0;
    std::int64_t half = 0;
    double step = 0.0;
};

// What the scan stored for one line, and the last sample inside (−1: none).
struct LineResult {
    std::vector<Point3f> points;
    std::int64_t lastInside = -1;
};

// One node of the height map after its iteration, with the root
// sqrt(zr² + 2·zi² + 2) of its smoothed escape count.
struct NodeResult {
    int iterations = 0;
    double zr = 0.0;
    double zi = 0.0;
    double escapeRoot = 0.0;
};

// Two neighbouring rows of the height map for their normals: node j of the
// row is (x[j], y[j], z[j]), of the row before it (aboveX[j], …); the normal
// of node j goes to (nx[j], ny[j], nz[j]).
struct NormalRows {
    const float* aboveX = nullptr;
    const float* aboveY = nullptr;
    const float* aboveZ = nullptr;
    const float* x = nullptr;
    const float* y = nullptr;
    const float* z = nullptr;
    float* nx = nullptr;
    float* ny = nullptr;
    float* nz = nullptr;
};

// Scans lines [first, first + count) into out[0 .. count).
using ScanLinesFunction = void (*)(const SliceLines& slice, std::int64_t first, std::int64_t count,
                                   LineResult* out);
// Iterates the nodes (x, ys[n], 0, ck) for n < count.
using ClassifyNodesFunction = void (*)(const IterationSetup& setup, double x, const double* ys,
                                       std::int64_t count, NodeResult* out);
// Stores the normals of the triangles (j − 1 above, j above, j) of nodes
// j = 1, 2, … (negated when `negate`), as triangleNormal forms them, and
// returns how many it stored: it stops short of the row's end, and before
// any node with a NaN among its coordinates, whose NaN a sum may pass on in
// either operand order. The caller stores the rest.
using RowNormalsFunction = std::int64_t (*)(const NormalRows& rows, std::int64_t last, bool negate);

// Classifies the points (x[n], y[n], z[n], ck) for n < count as insideAt
// does: inside[n] = 1 where the iteration reaches maxIterations, else 0.
using ClassifyPointsFunction = void (*)(const IterationSetup& setup, const double* x,
                                        const double* y, const double* z, std::int64_t count,
                                        std::uint8_t* inside);

struct ClassifyKernel {
    KernelKind kind;
    ScanLinesFunction scanLines;
    ClassifyNodesFunction classifyNodes;
    RowNormalsFunction rowNormals;
    ClassifyPointsFunction classifyPoints;
};

// The kernels built into this program for this architecture (null where an
// instruction set is not built in).
const ClassifyKernel* portableKernel();
const ClassifyKernel* sse2Kernel();
const ClassifyKernel* avx2Kernel();
const ClassifyKernel* avx512Kernel();

// True when this build has the kernel and this processor can run it.
bool kernelAvailable(KernelKind kind);

// The kernel in use: the forced one, else the one VELMORA_KERNEL names
// (scalar, portable, sse2, avx2, avx512), else the best available.
KernelKind activeKernel();

// Forces a kernel (nullopt: back to the automatic choice). Returns false and
// changes nothing when the kernel is not available.
bool forceKernel(std::optional<KernelKind> kind);

// "scalar", "portable", "sse2", "avx2", "avx512".
std::string_view kernelName(KernelKind kind);
std::optional<KernelKind> kernelFromName(std::string_view name);

// The kernel to use for a calculation with these parameters, or null for the
// scalar path: the kernels cover every formula of the table with
// maxIterations above 0. (Called with a number without a formula, a kernel
// iterates nothing, as the scalar path does.)
const ClassifyKernel* kernelFor(const IterationSetup& setup);

}  // namespace velmora
