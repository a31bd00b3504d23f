#!/usr/bin/env bash
# Builds Velmora (Release) and opens the viewer. When the viewer cannot open
# a window (no display, or one it cannot reach) it says so, and the default
# picture is rendered with the batch renderer instead: velmora-default.bmp
# (the height map) and velmora-default.ply (the point cloud) in the current
# folder (scripts/open-or-render.sh).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/install-deps.sh"

build="$root/build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)" --target velmora velmora-render

# The viewer, or the default picture when it has no display to open on.
exec bash "$root/scripts/open-or-render.sh" "$build" "$@"
