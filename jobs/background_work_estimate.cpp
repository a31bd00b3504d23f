#include "jobs/background_work_estimate.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <utility>

#include "fractal/calculation.h"
#include "fractal/iteration.h"

namespace velmora {

namespace {

double gridCoordinate(std::int64_t index, int gridSize, double step) {
    return static_cast<double>(index - gridSize / 2) * step;
}

// About grid indices of first, first + 2, … up to last, a whole stride
// apart and one of them the middle one, where the axes of the sampling
// window run: a set that reaches out along an axis (the real line of the
// Mandelbrot set) is caught there.
std::vector<std::int64_t> spreadIndices(std::int64_t first, std::int64_t last, std::int64_t middle,
                                        std::int64_t grid) {
    std::vector<std::int64_t> indices;
    if (last < first) return indices;
    const std::int64_t count = (last - first) / 2 + 1;
    const std::int64_t stride = 2 * ((count + grid - 1) / grid);
    const std::int64_t start = first + ((middle - first) % stride + stride) % stride;
    for (std::int64_t index = start; index <= last; index += stride) indices.push_back(index);
    return indices;
}

// Iterations of one slice's coarse grid, plus one per sample for the work
// around each iteration; a sample that reaches the cap counts the limit.
double sliceWork(const IterationSetup& capped, int limit, double x, const std::vector<double>& ys,
                 const std::vector<double>& zs) {
    double work = 0.0;
    for (double y : ys)
        for (double z : zs) {
            if (cancelRequested(capped.cancel)) return work;
            const int it = iterateSample(capped, x, y, z, Quat{}).iterations;
            work += 1.0 + (it >= capped.maxIterations ? limit : it);
        }
    return work;
}

}  // namespace

std::vector<double> estimateStepWork(const ViewState& view) {
    const int steps = stepsForGrid(view.gridN);
    std::vector<double> work(static_cast<std::size_t>(steps), 0.0);
    if (view.gridN <= 0 || view.gridN2 < 0) return work;
    IterationSetup capped = iterationSetupOf(view);
    const int limit = std::max(capped.maxIterations, 0);
    capped.maxIterations = std::min(limit, kWorkEstimateIterationCap);
    std::vector<double> ys, zs;
    // The lines and samples of an even slice, as the scan places them.
    const std::int64_t grid = std::clamp(
        static_cast<std::int64_t>(std::sqrt(static_cast<double>(kWorkEstimateSamples) / steps)),
        std::int64_t{4}, std::int64_t{kWorkEstimateGrid});
    const std::int64_t middle = view.gridN2 / 2 - (view.gridN2 / 2) % 2;
    for (std::int64_t j : spreadIndices(0, view.gridN2 - 1, middle, grid))
        ys.push_back(static_cast<float>(gridCoordinate(j, view.gridN2, view.stepY)));
    for (std::int64_t k : spreadIndices(0, view.gridN2, middle, grid))
        zs.push_back(gridCoordinate(k, view.gridN2, view.stepZ));
    // A step scans slice 2s and, where it exists, 2s + 1; the two are alike
    // enough that the first stands for both.
    for (int step = 0; step < steps; ++step) {
        const std::int64_t slice = 2LL * step;
        const int slices = (slice < view.gridN ? 1 : 0) + (slice + 1 < view.gridN ? 1 : 0);
        if (slices == 0) continue;
        const double x = static_cast<float>(gridCoordinate(slice, view.gridN, view.stepX));
        work[static_cast<std::size_t>(step)] = slices * sliceWork(capped, limit, x, ys, zs);
        if (cancelRequested(capped.cancel)) return {};
    }
    return work;
}

std::optional<double> workDoneShare(std::span<const double> stepWork, int stepsDone) {
    if (stepWork.empty()) return std::nullopt;
    const std::size_t done =
        std::min(static_cast<std::size_t>(std::max(stepsDone, 0)), stepWork.size());
    const double total = std::accumulate(stepWork.begin(), stepWork.end(), 0.0);
    if (!(total > 0.0)) return static_cast<double>(done) / static_cast<double>(stepWork.size());
    const double doneWork = std::accumulate(stepWork.begin(), stepWork.begin() + done, 0.0);
    return std::clamp(doneWork / total, 0.0, 1.0);
}

BackgroundWorkEstimate::BackgroundWorkEstimate(const ViewState& view,
                                               std::function<void()> whenDone) {
    copyWorkingState(scratch_, view);
    job_ = std::make_unique<BackgroundJob>([this] { stepWork_ = estimateStepWork(scratch_); },
                                           std::move(whenDone));
}

std::span<const double> BackgroundWorkEstimate::stepWork() const {
    if (!finished()) return {};
    return stepWork_;
}

}  // namespace velmora
