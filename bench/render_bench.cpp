// One paint through the headless context on Mesa's software rasteriser:
// the point-cloud frame (the default cloud with the surface regenerated in
// the same frame) and the surface frame, at the default and a large size;
// and the read-back of a frame.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "fractal/calculation.h"
#include "headless/headless_context.h"
#include "headless/picture_renderer.h"
#include "render/frame_readback.h"
#include "render/view_graphics.h"

namespace velmora {
namespace {

struct OpenView {
    std::unique_ptr<HeadlessGlContext> context;
    ViewState view;
};

// A view of the given size with its default surface, or with the default
// cloud computed to the end.
std::unique_ptr<OpenView> openView(benchmark::State& state, bool cloud) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    auto open = std::make_unique<OpenView>();
    auto result = HeadlessGlContext::create(width, height);
    if (!result) {
        state.SkipWithError(result.error().c_str());
        return nullptr;
    }
    open->context = std::move(*result);
    open->view.imageWidth = width;
    open->view.imageHeight = height;
    velmora::openView(open->view, *open->context);
    if (cloud) {
        startQuaternionCalculation(open->view);
        finishCalculation(open->view, *open->context);
    }
    return open;
}

void paintLoop(benchmark::State& state, bool cloud) {
    std::unique_ptr<OpenView> open = openView(state, cloud);
    if (!open) return;
    for (auto _ : state) paintView(open->view, *open->context);  // ends in glFinish
    state.counters["points"] = open->view.totalVertices;
}

void BM_PaintCloudWithSurface(benchmark::State& state) { paintLoop(state, true); }
void BM_PaintSurface(benchmark::State& state) { paintLoop(state, false); }

// The read-back of a painted frame into the bitmap layout (for -o FILE).
void BM_ReadFrameBitmap(benchmark::State& state) {
    std::unique_ptr<OpenView> open = openView(state, false);
    if (!open) return;
    paintView(open->view, *open->context);
    for (auto _ : state) {
        open->context->makeCurrent();
        benchmark::DoNotOptimize(readFrameBitmap());
        open->context->release();
    }
}

// Wall-clock time: the rasteriser draws on threads of its own.
BENCHMARK(BM_PaintCloudWithSurface)
    ->Args({320, 240})
    ->Args({1024, 768})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_PaintSurface)
    ->Args({320, 240})
    ->Args({1024, 768})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_ReadFrameBitmap)
    ->Args({320, 240})
    ->Args({1024, 768})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace velmora

int main(int argc, char** argv) {
    // The same rasteriser as the tests, on every machine.
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    setenv("GALLIUM_DRIVER", "llvmpipe", 1);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
