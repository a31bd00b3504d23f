// The boundary scan on the classification kernels: each slice's lines are
// split into tasks, each task scans its lines into per-line point lists, and
// the lists are appended in line order. The view's working values are then
// set to what the one-sample-at-a-time scan leaves.
#include "fractal/cloud_step_scan.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fractal/cancellation.h"
#include "fractal/cloud_scan.h"
#include "fractal/formulas.h"
#include "fractal/iteration.h"
#include "fractal/worker_pool.h"
#include "kernels/classify_kernel.h"

namespace velmora {

namespace {

// Lines per task: one AVX-512 group.
constexpr std::int64_t kLinesPerTask = 32;

inline double gridCoordinate(std::int64_t index, int gridSize, double step) {
    return static_cast<double>(index - gridSize / 2) * step;
}

struct SlicePlan {
    std::vector<float> fixed;
    SliceLines lines;
    std::vector<LineResult> results;
};

// Even slices: x of slice sliceIndex, lines j = 0, 2, … at fixed y, samples
// k = 0, 2, … along z. Odd ones: x of sliceIndex + 1, lines j = 1, 3, … at
// fixed z, samples k = 1, 3, … along y.
SlicePlan planSlice(const ViewState& view, bool even) {
    SlicePlan plan;
    const std::int64_t slice = static_cast<std::int64_t>(view.sliceIndex) + (even ? 0 : 1);
    for (std::int64_t j = even ? 0 : 1; j < view.gridN2; j += 2)
        plan.fixed.push_back(static_cast<float>(gridCoordinate(j, view.gridN2, view.stepY)));
    SliceLines& lines = plan.lines;
    lines.iteration = iterationSetupOf(view);
    lines.curX = static_cast<float>(gridCoordinate(slice, view.gridN, view.stepX));
    lines.fixed = plan.fixed.data();
    lines.lineCount = static_cast<std::int64_t>(plan.fixed.size());
    lines.alongZ = even;
    lines.firstSample = even ? 0 : 1;
    lines.lastSample = view.gridN2;
    lines.half = view.gridN2 / 2;
    lines.step = view.stepZ;
    plan.results.resize(plan.fixed.size());
    return plan;
}

double sampleCoordinate(const SliceLines& lines, std::int64_t k) {
    return static_cast<double>(k - lines.half) * lines.step;
}

void placeSample(ViewState& view, const SliceLines& lines, std::int64_t line, std::int64_t k) {
    view.sampleX = view.curX;
    if (lines.alongZ) {
        view.sampleY = lines.fixed[line];
        view.sampleZ = sampleCoordinate(lines, k);
    } else {
        view.sampleY = sampleCoordinate(lines, k);
        view.sampleZ = lines.fixed[line];
    }
}

// The iteration values of the slice's last sample. A formula that keeps the
// previous iterate leaves in iterZPrev the iterate before the last step of
// the latest sample that took a step, so for it the samples are walked back
// to that one first.
void settleIteration(ViewState& view, const SliceLines& lines) {
    const std::int64_t lastLine = lines.lineCount - 1;
    const std::int64_t lastK = lines.firstSample + (lines.lastSample - lines.firstSample) / 2 * 2;
    if (keepsPreviousIterate(view.formula)) {
        bool stepped = false;
        for (std::int64_t line = lastLine; line >= 0 && !stepped; --line) {
            for (std::int64_t k = lastK; k >= lines.firstSample && !stepped; k -= 2) {
                placeSample(view, lines, line, k);
                iterateQuaternion(view);
                stepped = view.iterations > 0;
            }
        }
    }
    placeSample(view, lines, lastLine, lastK);
    iterateQuaternion(view);
}

// curX, the last line's fixed coordinate, the position after the slice's
// last inside sample and the iteration values, as the scan leaves them.
void settleSliceState(ViewState& view, const SlicePlan& plan) {
    const SliceLines& lines = plan.lines;
    view.curX = lines.curX;
    if (lines.lineCount == 0) return;
    float& fixedField = lines.alongZ ? view.curY : view.curZ;
    float& movingField = lines.alongZ ? view.curZ : view.curY;
    fixedField = plan.fixed.back();
    for (std::int64_t line = lines.lineCount - 1; line >= 0; --line) {
        const std::int64_t lastInside = plan.results[line].lastInside;
        if (lastInside < 0) continue;
        movingField = static_cast<float>(sampleCoordinate(lines, lastInside + 2));
        break;
    }
    settleIteration(view, lines);
}

void appendResults(ViewState& view, const SlicePlan& plan) {
    for (const LineResult& line : plan.results) {
        view.vertices->append(line.points);
        view.vertexCountRun += static_cast<int>(line.points.size());
    }
}

struct Task {
    SlicePlan* plan;
    std::int64_t first;
    std::int64_t count;
};

void scanPlans(ViewState& view, const ClassifyKernel& kernel, std::vector<SlicePlan>& plans) {
    std::vector<Task> tasks;
    for (SlicePlan& plan : plans)
        for (std::int64_t first = 0; first < plan.lines.lineCount; first += kLinesPerTask)
            tasks.push_back({&plan, first, std::min(kLinesPerTask, plan.lines.lineCount - first)});
    runTasks(tasks.size(), [&](std::size_t n) {
        const Task& task = tasks[n];
        kernel.scanLines(task.plan->lines, task.first, task.count,
                         task.plan->results.data() + task.first);
    });
    // A cancelled step's lines are incomplete; its result is thrown away.
    if (cancelRequested(currentCancelFlag())) return;
    for (const SlicePlan& plan : plans) {
        appendResults(view, plan);
        settleSliceState(view, plan);
    }
}

// The slices of this step that exist: even, odd or both.
std::vector<bool> stepSlices(const ViewState& view) {
    std::vector<bool> slices;
    if (view.sliceIndex < view.gridN) slices.push_back(true);
    if (static_cast<long long>(view.sliceIndex) + 1 < view.gridN) slices.push_back(false);
    return slices;
}

void scanSlices(ViewState& view, const std::vector<bool>& evenness) {
    const ClassifyKernel* kernel = kernelFor(iterationSetupOf(view));
    if (kernel == nullptr) {
        for (bool even : evenness) even ? scanEvenSliceScalar(view) : scanOddSliceScalar(view);
        return;
    }
    std::vector<SlicePlan> plans;
    plans.reserve(evenness.size());
    for (bool even : evenness) plans.push_back(planSlice(view, even));
    scanPlans(view, *kernel, plans);
}

}  // namespace

void scanEvenSlice(ViewState& view) { scanSlices(view, {true}); }

void scanOddSlice(ViewState& view) { scanSlices(view, {false}); }

void scanStepSlices(ViewState& view) { scanSlices(view, stepSlices(view)); }

}  // namespace velmora
