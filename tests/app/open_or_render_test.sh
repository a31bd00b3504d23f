#!/bin/sh
# run.sh's last step, open-or-render.sh, with the build tree's programs and
# no display to open the viewer on: DISPLAY unset, then a display nobody
# serves. Each time the viewer says one line, the default picture and cloud
# land in the current folder (the picture the very bytes velmora-render -o
# gives) and the script exits 0. Another failure of the viewer is passed on
# with nothing rendered.
#
#   open_or_render_test.sh OPEN_OR_RENDER_SH BUILD_DIR
set -eu

script=$1
build=$2
scratch=$(mktemp -d "${TMPDIR:-/tmp}/velmora-open-or-render-test.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

failed=0
fail() {
    echo "$*" >&2
    failed=1
}

# The reference picture, drawn as the fallback draws it.
"$build/tools/velmora-render" -o "$scratch/reference.bmp"

# check NAME VIEWER_LINE [DISPLAY]: one run in a folder of its own.
check() {
    name=$1
    viewer_line=$2
    folder="$scratch/$name"
    mkdir "$folder"
    status=0
    (
        cd "$folder"
        unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
        if [ $# -ge 3 ]; then DISPLAY=$3 && export DISPLAY; fi
        exec bash "$script" "$build" >"$scratch/$name.out" 2>"$scratch/$name.err"
    ) || status=$?
    [ "$status" -eq 0 ] || fail "$name: exit status $status"
    printf '%s\n%s\n' "$viewer_line" \
        "No display to open the viewer on: rendering the default picture instead." \
        >"$scratch/$name.expected-err"
    printf '%s\n%s\n' \
        "Wrote $folder/velmora-default.bmp (the default height map, 320 by 240)" \
        "and $folder/velmora-default.ply (the point cloud of the default parameters)." \
        >"$scratch/$name.expected-out"
    cmp -s "$scratch/$name.err" "$scratch/$name.expected-err" ||
        fail "$name: stderr was: $(cat "$scratch/$name.err")"
    cmp -s "$scratch/$name.out" "$scratch/$name.expected-out" ||
        fail "$name: stdout was: $(cat "$scratch/$name.out")"
    cmp -s "$folder/velmora-default.bmp" "$scratch/reference.bmp" ||
        fail "$name: velmora-default.bmp is missing or not velmora-render -o's picture"
    [ "$(head -n 1 "$folder/velmora-default.ply" 2>/dev/null)" = ply ] ||
        fail "$name: velmora-default.ply is missing or no PLY file"
    [ "$(find "$folder" -mindepth 1 | wc -l)" -eq 2 ] || fail "$name: the folder holds $(ls "$folder")"
}

check no-display "velmora: cannot open a window: no display (DISPLAY is not set)"
check unreachable-display \
    "velmora: cannot open a window: cannot connect to the display \":987\"" ":987"

# A usage error of the viewer is its own: its status, and no fallback.
mkdir "$scratch/usage"
status=0
(cd "$scratch/usage" && unset DISPLAY && exec bash "$script" "$build" --no-such-option) \
    >/dev/null 2>&1 || status=$?
[ "$status" -ne 0 ] || fail "usage: a viewer's usage error gave status 0"
[ -z "$(ls "$scratch/usage")" ] || fail "usage: the fallback ran after a usage error"

exit $failed
