// The print pipeline from the lattice to a mesh ready to print, at lattice
// sizes 256 to 2048 with the defaults (the largest piece, at most a million
// triangles within a lattice step, a print of 100 mm on its base): the
// seconds, the triangles of the full-detail and of the printed mesh, the
// binary STL's size, and the process's peak memory so far (run one size
// alone with --benchmark_filter to read it for that size). The file itself
// is left out: velmora-render --boundary big.stl --boundary-size 1024
// --print-size 100 under /usr/bin/time -v times the whole export.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include "common/large_blocks.h"
#include "mesh/boundary_lattice.h"
#include "mesh/print_pipeline.h"

namespace velmora {
namespace {

void reportPeakMemory(benchmark::State& state) {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_PrintReadyMesh(benchmark::State& state) {
    takeLargeBlocksFromTheSystem();  // as the programs do
    const BoundaryLattice lattice =
        boundaryLatticeOf(ViewParameters{}, static_cast<int>(state.range(0)));
    PrintOptions options;
    options.printSize = 100.0;
    PrintFigures figures;
    for (auto _ : state) {
        const Expected<std::optional<PrintResult>> result = buildPrintMesh(lattice, options);
        if (!result || !*result) {
            state.SkipWithError(result ? "cancelled" : result.error().c_str());
            return;
        }
        figures = (*result)->figures;
    }
    state.counters["full_triangles"] = static_cast<double>(figures.builtTriangles);
    state.counters["triangles"] = static_cast<double>(figures.triangles);
    state.counters["stl_MB"] = (84.0 + 50.0 * static_cast<double>(figures.triangles)) / 1e6;
    state.counters["pieces_dropped"] = static_cast<double>(figures.piecesDropped);
    reportPeakMemory(state);
}
// Each size once: one run takes seconds; wall-clock time, as the threads
// share the work.
BENCHMARK(BM_PrintReadyMesh)
    ->Arg(256)
    ->Arg(512)
    ->Arg(1024)
    ->Arg(2048)
    ->ArgName("N")
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

}  // namespace
}  // namespace velmora

BENCHMARK_MAIN();
