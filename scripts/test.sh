#!/usr/bin/env bash
# Builds everything from scratch and runs the whole test suite.
#   bash scripts/test.sh              Release build in build-test/
#   bash scripts/test.sh --sanitize   AddressSanitizer + UBSan build in build-asan/
#   bash scripts/test.sh --tsan       ThreadSanitizer build in build-tsan/: the
#                                     threaded calculation's tests only
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

sanitize=0
tsan=0
targets=()
labels=""
case "${1:-}" in
  "") ;;
  --sanitize) sanitize=1 ;;
  --tsan) tsan=1 ;;
  *) echo "usage: bash scripts/test.sh [--sanitize | --tsan]" >&2; exit 2 ;;
esac

bash "$root/scripts/install-deps.sh"

if ((sanitize)); then
  build="$root/build-asan"
  # Benchmarks say nothing under the sanitizers; leave them out.
  config=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_SANITIZE=ON -DVELMORA_BUILD_BENCHMARKS=OFF)
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:allocator_may_return_null=1"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  # Leaks of third-party libraries only (see the file); ours are never listed.
  export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
elif ((tsan)); then
  build="$root/build-tsan"
  # The worker threads live in the core; the batch tool drives them.
  config=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_TSAN=ON -DVELMORA_BUILD_BENCHMARKS=OFF
          -DVELMORA_BUILD_GUI=OFF)
  targets=(--target velmora_fractal_tests velmora_tools_option_tests velmora_render_cli_tests)
  labels="core|tools"
  export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$root/tests/tsan.supp"
else
  build="$root/build-test"
  config=(-DCMAKE_BUILD_TYPE=Release)
fi

# Pixels are compared against Mesa's software rasteriser.
export LIBGL_ALWAYS_SOFTWARE=1
export GALLIUM_DRIVER=llvmpipe

rm -rf "$build"
cmake -S "$root" -B "$build" "${config[@]}"
cmake --build "$build" -j2 "${targets[@]}"
cd "$build"
ctest --output-on-failure ${labels:+-L "$labels"}
