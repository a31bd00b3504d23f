#!/usr/bin/env bash
# Builds Velmora (Release) and opens the viewer. Without a display it says so
# and renders the default picture with the batch renderer instead:
# velmora-default.bmp (the height map) and velmora-default.ply (the point
# cloud) in the current folder.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/install-deps.sh"

build="$root/build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j2 --target velmora velmora-render

if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
  exec "$build/app/velmora" "$@"
fi

echo "No display to open the viewer on: rendering the default picture instead." >&2
"$build/tools/velmora-render" -o "$PWD/velmora-default.bmp" --cloud "$PWD/velmora-default.ply"
echo "Wrote $PWD/velmora-default.bmp (the default height map, 320 by 240)"
echo "and $PWD/velmora-default.ply (the point cloud of the default parameters)."
