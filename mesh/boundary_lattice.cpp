/*
 * Decides which samples of a lattice lie inside the set, one slice of constant x at a time. The
 * lattice is derived from the view parameters, and a slice of n × n samples becomes one byte each,
 * with sample (j, k) at j * n + k. Lines of constant y are shared out among pool tasks, which pass
 * them to the active vector kernel or, without one, to the sample-by-sample test. The scalar slice
 * function fills the same layout without tasks or kernels.
 */
#include "mesh/boundary_lattice.h"

#include <algorithm>
#include <cmath>

#include "fractal/sampling.h"
#include "fractal/worker_pool.h"
#include "kernels/classify_kernel.h"

namespace velmora {

namespace {

constexpr std::int64_t kLinesPerTask = 32;

}  // namespace

BoundaryLattice boundaryLatticeOf(const ViewParameters& parameters, int size) {
    ViewState frame;
    static_cast<ViewParameters&>(frame) = parameters;
    frame.gridN = size;
    frame.gridN2 = size;
    computeSamplingWindow(frame);
    BoundaryLattice lattice;
    lattice.iteration = iterationSetupOf(frame);
    lattice.iteration.withTower = 0;
    lattice.size = size;
    // Lattice samples lie half a view step apart.
    lattice.halfStepX = frame.stepX / 2;
    lattice.halfStepY = frame.stepY / 2;
    return lattice;
}

bool insideAt(const IterationSetup& setup, double x, double y, double z) {
    // A count of 0 already passes when maxIterations is 0; kernelFor leaves that case to this
    // scalar path.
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

// Each line's samples are classified where they are, not recovered from
// the points a scan would store: coordinates that are not finite (a
// degenerate window) give no sample index back.
void classifyLatticeSlice(const BoundaryLattice& lattice, std::int64_t i,
                          std::vector<std::uint8_t>& inside) {
    classifyLatticeSlice(lattice, i, inside, [] {});
}

// The caller's work is the first task, so that it starts at once.
void classifyLatticeSlice(const BoundaryLattice& lattice, std::int64_t i,
                          std::vector<std::uint8_t>& inside,
                          const std::function<void()>& alongside) {
    const std::int64_t n = lattice.samples();
    inside.resize(static_cast<std::size_t>(n * n));
    std::vector<double> zs(static_cast<std::size_t>(n));
    for (std::int64_t k = 0; k < n; ++k) zs[k] = lattice.z(k);
    const std::vector<double> xs(static_cast<std::size_t>(n), lattice.x(i));
    const std::int64_t tasks = (n + kLinesPerTask - 1) / kLinesPerTask;
    // The tasks borrow this function's locals, so all must finish before it returns. Until then
    // `alongside` must not touch `inside`.
    runTasks(static_cast<std::size_t>(tasks) + 1, [&](std::size_t taskOrAlongside) {
        if (taskOrAlongside == 0) return alongside();
        const std::size_t task = taskOrAlongside - 1;
        // Refilled for every line, so each task needs its own; xs and zs are only read and can be
        // shared.
        std::vector<double> ys(static_cast<std::size_t>(n));
        const std::int64_t first = static_cast<std::int64_t>(task) * kLinesPerTask;
        for (std::int64_t j = first; j < std::min(first + kLinesPerTask, n); ++j) {
            std::fill(ys.begin(), ys.end(), static_cast<double>(lattice.y(j)));
            // Each line writes its own n bytes, so tasks need no lock.
            classifyPoints(lattice.iteration, xs.data(), ys.data(), zs.data(), n,
                           inside.data() + j * n);
        }
    });
}

}  // namespace velmora
