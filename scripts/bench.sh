#!/usr/bin/env bash
# Builds Release and runs the benchmarks, then measures the peak memory of
# the batch renderer computing a mesh-640 point cloud.
#   bash scripts/bench.sh [benchmark options, e.g. --benchmark_filter=Complete]
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/install-deps.sh"   # includes "time" for /usr/bin/time -v

build="$root/build-bench"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVELMORA_BUILD_TESTS=OFF \
  -DVELMORA_BUILD_BENCHMARKS=ON >/dev/null
cmake --build "$build" -j"$(nproc)"

export LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe
for bench in "$build"/bench/velmora_bench_*; do
  echo "== $(basename "$bench")"
  case "$bench" in
    *viewer*) sh "$root/tests/framework/run_gui_test.sh" "$bench" "$@" ;;  # a private X server
    *) "$bench" "$@" ;;
  esac
done

echo "== peak memory: velmora-render --mesh 640 --cloud"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
/usr/bin/time -v "$build/tools/velmora-render" -q --mesh 640 --cloud "$scratch/cloud.ply" \
  2> "$scratch/time.txt"
grep -E "Maximum resident set size|Elapsed \(wall clock\)" "$scratch/time.txt"
echo "points: $(sed -n 's/^element vertex //p' "$scratch/cloud.ply")"
