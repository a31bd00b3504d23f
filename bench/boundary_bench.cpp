// The boundary mesh at lattice sizes 256 and 512, per lattice sample, beside
// the plain scalar classification loop over the same lattice: one
// iterateSample per sample, one thread, no mesh. The mesh benchmarks hand
// the mesh to a sink that only counts it, so the file's cost is left out
// (velmora-render --boundary times the whole export).
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

#include "fractal/boundary_lattice.h"
#include "fractal/boundary_mesh.h"

namespace velmora {
namespace {

class CountingSink : public BoundaryMeshSink {
public:
    void vertex(const Point3f&) override { ++vertices; }
    void triangle(const std::array<std::uint32_t, 3>&, const std::array<Point3f, 3>&) override {
        ++triangles;
    }
    std::uint64_t vertices = 0;
    std::uint64_t triangles = 0;
};

double latticeSamples(int size) {
    const double n = static_cast<double>(size) + 1;
    return n * n * n;
}

// Seconds per lattice sample, shown in nanoseconds by the counter's name.
void reportPerSample(benchmark::State& state, int size) {
    state.counters["ns_per_sample"] = benchmark::Counter(
        latticeSamples(size) * 1e-9,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Each size once: one run takes seconds; wall-clock time, as the threads
// share the work.
void atLatticeSizes(benchmark::internal::Benchmark* benchmark) {
    benchmark->Arg(256)->Arg(512)->ArgName("N");
    benchmark->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
}

void BM_BoundaryMesh(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    const BoundaryLattice lattice = boundaryLatticeOf(ViewParameters{}, size);
    CountingSink sink;
    for (auto _ : state) {
        sink = CountingSink{};
        benchmark::DoNotOptimize(buildBoundaryMesh(lattice, sink));
    }
    state.counters["triangles"] = static_cast<double>(sink.triangles);
    reportPerSample(state, size);
}
BENCHMARK(BM_BoundaryMesh)->Apply(atLatticeSizes);

void BM_PlainScalarClassification(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    const BoundaryLattice lattice = boundaryLatticeOf(ViewParameters{}, size);
    for (auto _ : state) {
        std::int64_t inside = 0;
        for (std::int64_t i = 0; i <= size; ++i)
            for (std::int64_t j = 0; j <= size; ++j)
                for (std::int64_t k = 0; k <= size; ++k)
                    inside += insideAt(lattice.iteration, lattice.x(i), lattice.y(j), lattice.z(k));
        benchmark::DoNotOptimize(inside);
    }
    reportPerSample(state, size);
}
BENCHMARK(BM_PlainScalarClassification)->Apply(atLatticeSizes);

}  // namespace
}  // namespace velmora

BENCHMARK_MAIN();
