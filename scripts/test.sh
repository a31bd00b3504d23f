#!/usr/bin/env bash
# Builds what changed since the last run and runs the whole test suite. Each
# mode keeps its build folder between runs; --clean empties it first, for a
# build from scratch (as CI does).
#   bash scripts/test.sh              Release build in build-test/
#   bash scripts/test.sh --sanitize   AddressSanitizer + UBSan build in build-asan/
#   bash scripts/test.sh --tsan       ThreadSanitizer build in build-tsan/: the
#                                     threaded calculation's tests only
#   bash scripts/test.sh --clean [--sanitize | --tsan]
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

usage() {
  echo "usage: bash scripts/test.sh [--clean] [--sanitize | --tsan]" >&2
  exit 2
}

sanitize=0
tsan=0
clean=0
targets=()
labels=""
exclude=""
for argument in "$@"; do
  case "$argument" in
    --sanitize) ((!tsan)) || usage; sanitize=1 ;;
    --tsan) ((!sanitize)) || usage; tsan=1 ;;
    --clean) clean=1 ;;
    *) usage ;;
  esac
done

bash "$root/scripts/install-deps.sh"

if ((sanitize)); then
  build="$root/build-asan"
  # Benchmarks say nothing under the sanitizers; leave them out.
  config=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_SANITIZE=ON -DVELMORA_BUILD_BENCHMARKS=OFF)
  # intercept_tls_get_addr=0: the runtime of GCC 12 takes a thread-local block
  # of a loaded library (Mesa's, LLVM's) that malloc happened to place 16 bytes
  # into a page for the header older glibc put there, reads a start and size
  # from the bytes before it, and the leak check at exit then crashes on that
  # range ("Tracer caught signal 11"), now and then. Without the interceptor
  # those blocks are still scanned as the linker's allocations.
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:allocator_may_return_null=1:intercept_tls_get_addr=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  # Leaks of third-party libraries only (see the file); ours are never listed.
  export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
elif ((tsan)); then
  build="$root/build-tsan"
  # The worker threads live in the core; the batch tool drives them, and
  # the print pipeline shapes the mesh's strips on them.
  config=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_TSAN=ON -DVELMORA_BUILD_BENCHMARKS=OFF
          -DVELMORA_BUILD_GUI=OFF)
  targets=(--target velmora_fractal_tests velmora_kernels_tests velmora_mesh_tests velmora_print_tests velmora_jobs_tests velmora_tools_option_tests velmora_render_cli_tests)
  labels="core|tools|print"
  # The table of parameter sets shapes the same strips as the thread-count
  # test, a dozen times over: Release and ASan run it, here it would take minutes.
  exclude="PrintPipelineTable"
  export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$root/tests/tsan.supp"
else
  build="$root/build-test"
  config=(-DCMAKE_BUILD_TYPE=Release)
fi

# Pixels are compared against Mesa's software rasteriser.
export LIBGL_ALWAYS_SOFTWARE=1
export GALLIUM_DRIVER=llvmpipe

# A compiler cache, when the machine has one, makes a rebuild from scratch
# cheap; paths below the checkout count relative to it, so any clone shares it.
# Without one, a kept build folder forgets the cache it was configured with.
if command -v ccache >/dev/null; then
  config+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
else
  config+=(-DCMAKE_CXX_COMPILER_LAUNCHER=)
fi

if ((clean)); then
  rm -rf "$build"
fi
cmake -S "$root" -B "$build" "${config[@]}"
cmake --build "$build" -j"$(nproc)" "${targets[@]}"
cd "$build"
ctest --output-on-failure ${labels:+-L "$labels"} ${exclude:+-E "$exclude"}
