#!/usr/bin/env bash
# Opens the viewer of a build tree. When the viewer cannot open a window (no
# display, or one it cannot reach) it says so, and the default picture is
# rendered with the batch renderer instead: velmora-default.bmp (the height
# map) and velmora-default.ply (the point cloud) in the current folder.
#
#   open-or-render.sh BUILD_DIR [VIEWER_ARGUMENTS...]
set -euo pipefail

build=$1
shift

# The viewer says in one line, and exits with 1, when it cannot open a
# window (no display, or one it cannot connect to); its messages are shown
# as they come and kept to tell that case from others.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
set +e
{ "$build/app/velmora" "$@" 2>&1 1>&3 3>&- | tee "$log" >&2; } 3>&1
status=${PIPESTATUS[0]}
set -e
if ((status != 1)) || ! grep -q '^velmora: cannot open a window:' "$log"; then
  exit "$status"
fi

echo "No display to open the viewer on: rendering the default picture instead." >&2
"$build/tools/velmora-render" -o "$PWD/velmora-default.bmp" --cloud "$PWD/velmora-default.ply"
echo "Wrote $PWD/velmora-default.bmp (the default height map, 320 by 240)"
echo "and $PWD/velmora-default.ply (the point cloud of the default parameters)."
