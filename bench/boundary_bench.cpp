// The boundary mesh per lattice sample, every sample classified (dense) and
// whole boxes decided at once (sparse, what the export runs), beside the
// plain scalar classification loop over the same lattice: one iterateSample
// per sample, one thread, no mesh. Each mesh benchmark reports how many
// times faster than that loop it is (plain_ratio), the loop timed once per
// lattice size in the same run; at 2048, where the loop would take minutes,
// its time per sample at 1024 stands in (the same window, the same share of
// samples inside). The mesh goes to a sink that only counts it, so the
// file's cost is left out (velmora-render --boundary times the whole
// export). peak_MB is the process's peak resident memory so far: run a size
// alone (--benchmark_filter) to read it for that size.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <map>

#include "common/large_blocks.h"
#include "mesh/boundary_lattice.h"
#include "mesh/boundary_mesh.h"
#include "mesh/sparse_slices.h"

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

void reportPeakMemory(benchmark::State& state) {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

std::int64_t plainClassification(const BoundaryLattice& lattice) {
    const std::int64_t size = lattice.size;
    std::int64_t inside = 0;
    for (std::int64_t i = 0; i <= size; ++i)
        for (std::int64_t j = 0; j <= size; ++j)
            for (std::int64_t k = 0; k <= size; ++k)
                inside += insideAt(lattice.iteration, lattice.x(i), lattice.y(j), lattice.z(k));
    return inside;
}

constexpr int kLargestPlainSize = 1024;

// Seconds per sample of the plain loop at this size (or the largest timed).
double plainSecondsPerSample(int size) {
    static std::map<int, double> timed;
    if (size > kLargestPlainSize) return plainSecondsPerSample(kLargestPlainSize);
    if (const auto found = timed.find(size); found != timed.end()) return found->second;
    const BoundaryLattice lattice = boundaryLatticeOf(ViewParameters{}, size);
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(plainClassification(lattice));
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    return timed[size] = seconds.count() / latticeSamples(size);
}

void meshBenchmark(benchmark::State& state, bool sparse) {
    takeLargeBlocksFromTheSystem();  // as the programs do
    const int size = static_cast<int>(state.range(0));
    const double plain = plainSecondsPerSample(size);
    const BoundaryLattice lattice = boundaryLatticeOf(ViewParameters{}, size);
    CountingSink sink;
    double seconds = 0;
    double decided = 0;
    for (auto _ : state) {
        sink = CountingSink{};
        DenseLatticeSlices dense(lattice);
        SparseLatticeSlices boxes(lattice);
        BoundarySliceSource& slices = sparse ? static_cast<BoundarySliceSource&>(boxes) : dense;
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(buildBoundaryMesh(lattice, slices, sink));
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        decided = static_cast<double>(boxes.samplesDecidedByBoxes()) /
                  static_cast<double>(std::max<std::uint64_t>(boxes.samplesGiven(), 1));
    }
    state.counters["triangles"] = static_cast<double>(sink.triangles);
    state.counters["plain_ratio"] = plain * latticeSamples(size) * state.iterations() / seconds;
    if (sparse) state.counters["decided_by_boxes"] = decided;
    reportPerSample(state, size);
    reportPeakMemory(state);
}

// Each size once: one run takes seconds; wall-clock time, as the threads
// share the work.
void atSizes(benchmark::internal::Benchmark* benchmark, std::initializer_list<int> sizes) {
    for (int size : sizes) benchmark->Arg(size);
    benchmark->ArgName("N")->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
}

void BM_BoundaryMeshDense(benchmark::State& state) { meshBenchmark(state, false); }
BENCHMARK(BM_BoundaryMeshDense)->Apply([](auto* b) { atSizes(b, {256, 512, 1024}); });

void BM_BoundaryMeshSparse(benchmark::State& state) { meshBenchmark(state, true); }
BENCHMARK(BM_BoundaryMeshSparse)->Apply([](auto* b) { atSizes(b, {256, 512, 1024, 2048}); });

void BM_PlainScalarClassification(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    const BoundaryLattice lattice = boundaryLatticeOf(ViewParameters{}, size);
    for (auto _ : state) benchmark::DoNotOptimize(plainClassification(lattice));
    reportPerSample(state, size);
}
BENCHMARK(BM_PlainScalarClassification)->Apply([](auto* b) { atSizes(b, {256, 512}); });

// The share of samples decided by boxes, per parameter set, at lattice 256.
struct ParameterSet {
    const char* name;
    void (*change)(ViewParameters&);
};

const ParameterSet kParameterSets[] = {
    {"defaults", [](ViewParameters&) {}},
    {"Julia", [](ViewParameters& p) { p.juliaMode = 1, p.cr = -0.2, p.ci = 0.6, p.cj = 0.2; }},
    {"z^3", [](ViewParameters& p) { p.formula = 2; }},
    {"z^4", [](ViewParameters& p) { p.formula = 3; }},
    {"sphere", [](ViewParameters& p) { p.formula = 0; }},
    {"limit 100", [](ViewParameters& p) { p.maxIterations = 100; }},
    {"limit 1000", [](ViewParameters& p) { p.maxIterations = 1000; }},
};

void BM_SparseShare(benchmark::State& state) {
    const ParameterSet& set = kParameterSets[state.range(0)];
    state.SetLabel(set.name);
    ViewParameters parameters;
    set.change(parameters);
    const BoundaryLattice lattice = boundaryLatticeOf(parameters, 256);
    double decided = 0;
    for (auto _ : state) {
        CountingSink sink;
        SparseLatticeSlices boxes(lattice);
        benchmark::DoNotOptimize(buildBoundaryMesh(lattice, boxes, sink));
        decided = static_cast<double>(boxes.samplesDecidedByBoxes()) /
                  static_cast<double>(boxes.samplesGiven());
    }
    state.counters["decided_by_boxes"] = decided;
}
BENCHMARK(BM_SparseShare)
    ->DenseRange(0, std::size(kParameterSets) - 1)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

}  // namespace
}  // namespace velmora

BENCHMARK_MAIN();
