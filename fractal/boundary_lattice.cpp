/*
 * Decides which samples of a cubic lattice, or which free points, lie inside the fractal set. A
 * lattice is derived from the view parameters first; its slices are then classified one x at a
 * time into bytes, 1 for inside. A slice goes through a vector kernel line by line on worker tasks
 * when one fits the iteration setup, and sample by sample through insideAt otherwise. Both paths
 * fill the same row-by-row layout.
 */
#include "fractal/boundary_lattice.h"

#include <algorithm>
#include <cmath>

#include "fractal/classify_kernel.h"
#include "fractal/sampling.h"
#include "fractal/worker_pool.h"

namespace velmora {

namespace {

constexpr std::int64_t kLinesPerTask = 32;

// Sample index k along a line from a stored point's z: the kernel stores
// float((2k − N) × halfStep), so the index is recovered by rounding.
std::int64_t sampleIndexOf(const BoundaryLattice& lattice, float z) {
    // With size 4 and half step 0.5, sample 3 is stored as z = 1.0, and 1.0 / 0.5 / 2 + 2 gives 3
    // again; rounding absorbs the float error.
    return std::llround(static_cast<double>(z) / lattice.halfStepY / 2.0 +
                        static_cast<double>(lattice.size) / 2.0);
}

// A kernel line keeps only where it enters and leaves the set: entering at
// sample m stores the position of m + 1, leaving at m (first outside) that
// of m. The runs between are filled in.
void fillLine(const BoundaryLattice& lattice, const LineResult& line, std::uint8_t* inside) {
    const std::int64_t n = lattice.samples();
    std::fill(inside, inside + n, std::uint8_t{0});
    std::int64_t enteredAt = -1;
    for (std::size_t p = 0; p < line.points.size(); ++p) {
        const std::int64_t k = sampleIndexOf(lattice, line.points[p].z);
        if (p % 2 == 0) {
            // Points at samples 2 and 4 mean the set was entered at 1 and left at 4, so samples 1
            // to 3 are filled.
            enteredAt = k - 1;
        } else {
            std::fill(inside + enteredAt, inside + k, std::uint8_t{1});
            enteredAt = -1;
        }
    }
    // An odd number of points means the line ended inside, so the run reaches the last sample.
    if (enteredAt >= 0) std::fill(inside + enteredAt, inside + n, std::uint8_t{1});
}

}  // namespace

BoundaryLattice boundaryLatticeOf(const ViewParameters& parameters, int size) {
    ViewState frame;
    static_cast<ViewParameters&>(frame) = parameters;
    // Set after the parameters are copied and before the window is computed, since the steps are
    // read from the frame afterwards.
    frame.gridN = size;
    frame.gridN2 = size;
    computeSamplingWindow(frame);
    BoundaryLattice lattice;
    lattice.iteration = iterationSetupOf(frame);
    lattice.iteration.withTower = 0;
    lattice.size = size;
    lattice.halfStepX = frame.stepX / 2;
    lattice.halfStepY = frame.stepY / 2;
    return lattice;
}

bool insideAt(const IterationSetup& setup, double x, double y, double z) {
    // A point is inside when its iteration count reaches the limit.
    return iterateSample(setup, x, y, z, Quat{}).iterations >= setup.maxIterations;
}

void classifyPoints(const IterationSetup& setup, const double* x, const double* y, const double* z,
                    std::int64_t count, std::uint8_t* inside) {
    if (const ClassifyKernel* kernel = kernelFor(setup))
        return kernel->classifyPoints(setup, x, y, z, count, inside);
    for (std::int64_t n = 0; n < count; ++n) inside[n] = insideAt(setup, x[n], y[n], z[n]);
}

void classifyLatticeSliceScalar(const BoundaryLattice& lattice, std::int64_t i,
                                std::vector<std::uint8_t>& inside) {
    const std::int64_t n = lattice.samples();
    inside.resize(static_cast<std::size_t>(n * n));
    const double x = lattice.x(i);
    for (std::int64_t j = 0; j < n; ++j)
        for (std::int64_t k = 0; k < n; ++k)
            inside[j * n + k] = insideAt(lattice.iteration, x, lattice.y(j), lattice.z(k));
}

void classifyLatticeSlice(const BoundaryLattice& lattice, std::int64_t i,
                          std::vector<std::uint8_t>& inside) {
    const ClassifyKernel* kernel = kernelFor(lattice.iteration);
    if (kernel == nullptr) return classifyLatticeSliceScalar(lattice, i, inside);
    const std::int64_t n = lattice.samples();
    // Sized before the tasks start, because they write through pointers into it.
    inside.resize(static_cast<std::size_t>(n * n));
    std::vector<float> ys(static_cast<std::size_t>(n));
    for (std::int64_t j = 0; j < n; ++j) ys[j] = lattice.y(j);
    SliceLines lines;
    lines.iteration = lattice.iteration;
    lines.curX = lattice.x(i);
    lines.fixed = ys.data();
    lines.lineCount = n;
    lines.alongZ = true;
    lines.firstSample = 0;
    // Counted in half steps: lattice sample k is 2k here, and half is subtracted to give 2k − N.
    lines.lastSample = 2 * static_cast<std::int64_t>(lattice.size);
    lines.half = lattice.size;
    lines.step = lattice.halfStepY;
    // Rounded up: 101 lines make 4 tasks, the last with 5 lines. Each task writes only its own
    // rows, so no lock is needed.
    const std::int64_t tasks = (n + kLinesPerTask - 1) / kLinesPerTask;
    runTasks(static_cast<std::size_t>(tasks), [&](std::size_t task) {
        const std::int64_t first = static_cast<std::int64_t>(task) * kLinesPerTask;
        const std::int64_t count = std::min(kLinesPerTask, n - first);
        std::vector<LineResult> results(static_cast<std::size_t>(count));
        kernel->scanLines(lines, first, count, results.data());
        for (std::int64_t line = 0; line < count; ++line)
            fillLine(lattice, results[line], inside.data() + (first + line) * n);
    });
}

}  // namespace velmora
