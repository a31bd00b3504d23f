#!/usr/bin/env bash
# Builds Velmora (Release) and renders the default picture's point cloud to
# velmora-default.ply in the current folder.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/install-deps.sh"

build="$root/build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j2 --target velmora-render

output="$PWD/velmora-default.ply"
"$build/tools/velmora-render" --cloud "$output"
echo "Wrote the point cloud of the default parameters to $output"
