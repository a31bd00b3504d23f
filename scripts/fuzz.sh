#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, AddressSanitizer and UBSan in
# build-fuzz/ and runs each for a short pass on a copy of its seed corpus
# (the tree is never written to). Exits non-zero when a target finds a
# crash, a hang, a leak or undefined behaviour; the reproducer is left in
# build-fuzz/findings/<target>/.
#   bash scripts/fuzz.sh              60 seconds per target
#   FUZZ_SECONDS=300 bash scripts/fuzz.sh
#   bash scripts/fuzz.sh fuzz_command_line    only the targets named
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="${VELMORA_FUZZ_BUILD:-$root/build-fuzz}"
seconds="${FUZZ_SECONDS:-60}"

all_targets=(fuzz_parameter_reader fuzz_command_line fuzz_parameter_file_batch fuzz_boundary_mesh)
targets=("$@")
((${#targets[@]})) || targets=("${all_targets[@]}")

bash "$root/scripts/install-deps.sh"

# The whole tree gets the sanitizers and the fuzzer's coverage hooks, so the
# libraries under test are checked and guided too. Debug information for
# readable stacks, assertions kept; optimised so that a pass gets through
# many inputs.
sanitize="-fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
# The project's objects are compiled by one compiler and checked by one
# runtime: a stale cache from another compiler or other flags is rebuilt.
if [[ -f "$build/CMakeCache.txt" ]] &&
   ! grep -qxF "CMAKE_CXX_FLAGS:STRING=$sanitize" "$build/CMakeCache.txt"; then
  rm -rf "$build"
fi
CC=clang CXX=clang++ cmake -S "$root" -B "$build" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS="$sanitize" \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g" \
  -DVELMORA_FUZZ=ON \
  -DVELMORA_BUILD_TESTS=OFF \
  -DVELMORA_BUILD_BENCHMARKS=OFF \
  -DVELMORA_BUILD_GUI=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:allocator_may_return_null=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# The libraries' own temporary files (the batch target's scratch file).
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export TMPDIR="$scratch"

failed=()
for target in "${targets[@]}"; do
  seeds="$root/fuzz/corpus/$target"
  corpus="$scratch/corpus-$target"
  findings="$build/findings/$target"
  log="$build/findings/$target.log"
  rm -rf "$findings"
  mkdir -p "$corpus" "$findings"
  cp -r "$seeds/." "$corpus/"
  echo "== $target: ${seconds}s"
  status=0
  "$build/fuzz/$target" "$corpus" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$findings/" >"$log" 2>&1 || status=$?
  grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb|Done )' "$log" || true
  if ((status != 0)); then
    echo "!! $target failed (exit $status); log: $log" >&2
    tail -n 60 "$log" >&2
    ls "$findings" >&2 || true
    failed+=("$target")
  fi
done

if ((${#failed[@]})); then
  echo "fuzz: findings in ${failed[*]}" >&2
  exit 1
fi
echo "fuzz: ${#targets[@]} targets, no findings"
