// Benchmarks of the exact core. Beside the complete calculation runs a
// yardstick: the same scan written as one plain function with the z² + c
// iteration inline, no view record and no calls, over the same samples in
// the same order. The speedup benchmarks time the yardstick and the core
// alternately in the same iterations and report the ratio, so that a machine
// shared with other work affects both alike.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "fractal/calculation.h"
#include "fractal/formulas.h"
#include "fractal/iteration.h"
#include "fractal/sampling.h"
#include "fractal/surface.h"
#include "fractal/view_state.h"
#include "fractal/worker_pool.h"
#include "kernels/classify_kernel.h"

namespace velmora {
namespace {

// ---- Iteration ------------------------------------------------------------------

// Every grid point of a mesh-16 frame over the default window: inside,
// boundary and quickly escaping samples in their natural mix.
struct Sample {
    double x, y, z;
};

std::vector<Sample> representativeSamples() {
    ViewState view;
    view.meshSize = 16;
    setupGridFrame(view);
    std::vector<Sample> samples;
    for (int i = 0; i <= view.gridN; ++i)
        for (int j = 0; j <= view.gridN2; ++j)
            for (int k = 0; k <= view.gridN2; ++k)
                samples.push_back({(i - view.gridN / 2) * view.stepX,
                                   (j - view.gridN2 / 2) * view.stepY,
                                   (k - view.gridN2 / 2) * view.stepZ});
    return samples;
}

void BM_IterateQuaternion(benchmark::State& state) {
    const std::vector<Sample> samples = representativeSamples();
    ViewState view;
    view.formula = static_cast<int>(state.range(0));
    view.surfacePlotMode = 0;
    for (auto _ : state) {
        for (const Sample& sample : samples) {
            view.sampleX = sample.x;
            view.sampleY = sample.y;
            view.sampleZ = sample.z;
            iterateQuaternion(view);
            benchmark::DoNotOptimize(view.iterations);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(samples.size()));
}
void everyFormula(benchmark::internal::Benchmark* b) {
    for (const Formula& formula : kFormulas) b->Arg(formula.number);
}
BENCHMARK(BM_IterateQuaternion)->Apply(everyFormula)->ArgName("formula");

// ---- Calculation ----------------------------------------------------------------

// A view in point-cloud mode whose grid is set up, as after the first step's
// grid setup.
void prepareCalculation(ViewState& view, int meshSize) {
    view.meshSize = meshSize;
    startQuaternionCalculation(view);
    setupGridFrame(view);
}

// One step (two slices) through the middle of the grid, where the set is
// widest.
void BM_CalculationStep(benchmark::State& state) {
    ViewState view;
    prepareCalculation(view, static_cast<int>(state.range(0)));
    advanceScan(view);  // the restart: a new point list
    const int middle = view.gridN / 2 / 2 * 2;
    for (auto _ : state) {
        view.sliceIndex = middle;
        view.isCalculating = 1;
        view.stopRequested = 0;
        view.vertices->clear();
        advanceScan(view);
    }
    state.counters["points"] = static_cast<double>(view.vertices->size());
}
BENCHMARK(BM_CalculationStep)->Arg(80)->Arg(400)->ArgName("mesh")->Unit(benchmark::kMicrosecond);

// What one call of runTasks costs beyond its tasks: two empty tasks on the
// given number of threads.
void BM_RunTasksCall(benchmark::State& state) {
    setCalculationThreads(static_cast<int>(state.range(0)));
    for (auto _ : state) runTasks(2, [](std::size_t n) { benchmark::DoNotOptimize(n); });
    setCalculationThreads(0);
}
BENCHMARK(BM_RunTasksCall)
    ->Arg(1)
    ->Arg(2)
    ->ArgName("threads")
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

// The kernel and thread count of a benchmark's arguments 1 and 2 (kernel
// numbers as KernelKind: 0 scalar, 1 portable, 2 sse2, 3 avx2, 4 avx512);
// false when this processor lacks the kernel.
bool chooseKernel(benchmark::State& state) {
    const auto kind = static_cast<KernelKind>(state.range(1));
    if (!forceKernel(kind)) {
        state.SkipWithError("this processor lacks the kernel");
        return false;
    }
    setCalculationThreads(static_cast<int>(state.range(2)));
    state.SetLabel(std::string(kernelName(kind)) + ", " + std::to_string(state.range(2)) +
                   " thread(s)");
    return true;
}

void restoreKernel() {
    forceKernel(std::nullopt);
    setCalculationThreads(0);
}

int completeCalculation(int meshSize) {
    ViewState view;
    prepareCalculation(view, meshSize);
    while (view.isCalculating) advanceScan(view);
    return view.totalVertices;
}

void BM_CompleteCalculation(benchmark::State& state) {
    if (!chooseKernel(state)) return;
    int points = 0;
    for (auto _ : state) points = completeCalculation(static_cast<int>(state.range(0)));
    state.counters["points"] = points;
    restoreKernel();
}
BENCHMARK(BM_CompleteCalculation)
    ->ArgsProduct({{80, 320}, {0, 4}, {1}})
    ->ArgNames({"mesh", "kernel", "threads"})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// ---- Yardstick: the same calculation as plain loops -----------------------------

struct PlainPoint {
    float x, y, z;
};

// The default parameters: formula z² + c with c the sample, 15 iterations,
// magnification 1.2, picture 320 × 240, ck 0.
void plainCalculation(int n, std::vector<PlainPoint>& points) {
    const int maxIterations = 15;
    const double ck = 0.0;
    const double h = 2 / 1.2;
    const double w = 320.0, hgt = 240.0;
    const double ax = (1 + w / hgt) / 2, ay = (1 + hgt / w) / 2;
    const double stepX = 2 * ax * h / n, stepY = 2 * ay * h / n, stepZ = stepY;
    const std::int64_t half = n / 2;
    points.clear();

    for (std::int64_t slice = 0; slice < n; ++slice) {
        const bool even = slice % 2 == 0;
        const float curX = static_cast<float>(static_cast<double>(slice - half) * stepX);
        for (std::int64_t line = even ? 0 : 1; line < n; line += 2) {
            // Even slices walk along z at fixed y, odd ones along y at fixed z.
            const float fixed = static_cast<float>(static_cast<double>(line - half) * stepY);
            float moving = 0.0f;
            int prev = 0;
            for (std::int64_t k = even ? 0 : 1; k <= n; k += 2) {
                const double along = static_cast<double>(k - half) * stepZ;
                const double sx = curX;
                const double sy = even ? static_cast<double>(fixed) : along;
                const double sz = even ? along : static_cast<double>(fixed);
                double zr = sx, zi = sy, zj = sz, zk = ck;
                const double cr = zr, ci = zi, cj = zj, cck = zk;
                int count = 0;
                for (;;) {
                    if (zr * zr + zi * zi + zj * zj + zk * zk >= 1e24) break;
                    const double nr = zr * zr - zi * zi - zj * zj - zk * zk + cr;
                    const double ni = 2 * zr * zi + ci;
                    const double nj = 2 * zr * zj + cj;
                    const double nk = 2 * zr * zk + cck;
                    zr = nr, zi = ni, zj = nj, zk = nk;
                    if (++count >= maxIterations) break;
                }
                if (count >= maxIterations) {
                    moving = static_cast<float>(static_cast<double>(k + 2 - half) * stepZ);
                    if (prev != maxIterations)
                        points.push_back(even ? PlainPoint{curX, fixed, moving}
                                              : PlainPoint{curX, moving, fixed});
                    prev = count;
                } else if (prev >= maxIterations) {
                    points.push_back(even ? PlainPoint{curX, fixed, moving}
                                          : PlainPoint{curX, moving, fixed});
                    prev = 0;
                }
            }
        }
    }
}

void BM_YardstickCalculation(benchmark::State& state) {
    std::vector<PlainPoint> points;
    for (auto _ : state) {
        plainCalculation(static_cast<int>(state.range(0)), points);
        benchmark::DoNotOptimize(points.data());
    }
    state.counters["points"] = static_cast<double>(points.size());
}
BENCHMARK(BM_YardstickCalculation)
    ->Arg(80)
    ->Arg(320)
    ->ArgName("mesh")
    ->Unit(benchmark::kMillisecond);

double secondsOf(const auto& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The yardstick's time over the core's, both timed in every iteration.
void BM_SpeedupOverPlainLoop(benchmark::State& state) {
    if (!chooseKernel(state)) return;
    const int meshSize = static_cast<int>(state.range(0));
    std::vector<PlainPoint> plainPoints;
    double plainSeconds = 0, coreSeconds = 0;
    int points = 0;
    for (auto _ : state) {
        plainSeconds += secondsOf([&] { plainCalculation(meshSize, plainPoints); });
        coreSeconds += secondsOf([&] { points = completeCalculation(meshSize); });
    }
    if (static_cast<std::size_t>(points) != plainPoints.size())
        state.SkipWithError("the core and the yardstick found different point counts");
    state.counters["speedup"] = plainSeconds / coreSeconds;
    state.counters["points"] = points;
    restoreKernel();
}
BENCHMARK(BM_SpeedupOverPlainLoop)
    ->ArgsProduct({{80, 320}, {0, 3, 4}, {1, 2}})
    ->ArgsProduct({{640}, {4}, {1}})
    ->ArgsProduct({{1024}, {4}, {2}})
    ->ArgNames({"mesh", "kernel", "threads"})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// ---- Height map -------------------------------------------------------------------

// A generation that really runs: the view would otherwise keep the mesh it
// made in the previous iteration from the same parameters.
void generateAfresh(ViewState& view) {
    view.surfaceMemo.clear();
    generateSurface(view);
}

void BM_GenerateSurface(benchmark::State& state) {
    if (!chooseKernel(state)) return;
    ViewState view;
    view.meshSize = static_cast<int>(state.range(0));
    for (auto _ : state) generateAfresh(view);
    state.counters["nodes"] = static_cast<double>((view.gridN + 1) * (view.gridN2 + 1));
    restoreKernel();
}
BENCHMARK(BM_GenerateSurface)
    ->ArgsProduct({{80, 320}, {0, 4}, {1, 2}})
    ->ArgNames({"mesh", "kernel", "threads"})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The scalar reference on one thread (the height map as it was computed
// before the kernels) over the best kernel on the given threads, both timed
// in every iteration.
void BM_SurfaceSpeedupOverScalar(benchmark::State& state) {
    const int meshSize = static_cast<int>(state.range(0));
    const int threads = static_cast<int>(state.range(1));
    ViewState view;
    view.meshSize = meshSize;
    double scalarSeconds = 0, kernelSeconds = 0;
    for (auto _ : state) {
        forceKernel(KernelKind::scalar);
        setCalculationThreads(1);
        scalarSeconds += secondsOf([&] { generateAfresh(view); });
        forceKernel(std::nullopt);
        setCalculationThreads(threads);
        kernelSeconds += secondsOf([&] { generateAfresh(view); });
    }
    state.SetLabel(std::string(kernelName(activeKernel())) + ", " + std::to_string(threads) +
                   " thread(s)");
    state.counters["speedup"] = scalarSeconds / kernelSeconds;
    restoreKernel();
}
BENCHMARK(BM_SurfaceSpeedupOverScalar)
    ->ArgsProduct({{320}, {1, 2}})
    ->ArgNames({"mesh", "threads"})
    ->Iterations(20)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmora

BENCHMARK_MAIN();
