#!/bin/sh
# Runs one GUI test program in a private X server with a window manager.
#
#   run_gui_test.sh PROGRAM [ARGUMENTS...]
#
# The program gets its own runtime and configuration folders (so settings
# never touch the user's), Qt's X11 platform at scale 1 and the software
# OpenGL driver. The exit status is the program's.
set -eu

if [ $# -lt 1 ]; then
    echo "usage: $0 PROGRAM [ARGUMENTS...]" >&2
    exit 2
fi

scratch=$(mktemp -d "${TMPDIR:-/tmp}/velmora-gui-test.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
trap 'exit 130' INT TERM
mkdir -m 700 "$scratch/runtime" "$scratch/config"

export XDG_RUNTIME_DIR="$scratch/runtime"
export XDG_CONFIG_HOME="$scratch/config"
export QT_QPA_PLATFORM=xcb
export QT_SCALE_FACTOR=1
export LIBGL_ALWAYS_SOFTWARE=1
export GALLIUM_DRIVER=llvmpipe
unset QT_AUTO_SCREEN_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_ENABLE_HIGHDPI_SCALING || true

# Under LeakSanitizer: the third-party suppressions of the test suite.
suppressions="$(cd "$(dirname "$0")/.." && pwd)/lsan.supp"
if [ -f "$suppressions" ]; then
    export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$suppressions"
fi

# Inside the server: start openbox, wait until it manages the screen (xprop
# shows its check window; without xprop a pause stands in), run the program,
# stop openbox.
inner='
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
if command -v xprop >/dev/null 2>&1; then
    tries=0
    while ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; do
        tries=$((tries + 1))
        if [ $tries -gt 100 ]; then echo "openbox did not start" >&2; break; fi
        sleep 0.05
    done
else
    sleep 1
fi
status=0
"$@" || status=$?
kill $wm 2>/dev/null || true
wait $wm 2>/dev/null || true
exit $status
'

# -a looks for a free display from -n upwards; starting at a number taken
# from the process id keeps test programs started together apart.
status=0
xvfb-run -a -n $((100 + $$ % 500)) -f "$scratch/Xauthority" \
    -s "-screen 0 1280x1024x24 -noreset" \
    sh -c "$inner" run_gui_test "$@" || status=$?
exit $status
