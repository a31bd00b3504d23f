#!/usr/bin/env bash
# Installs the Debian packages Velmora needs to build, test and run.
# Asks apt only when something is missing. Needs root (or sudo) then.
set -euo pipefail

packages=(
  # build, and the format check of .ci/run
  clang-format
  cmake g++ pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libegl-dev libgl-dev libegl-mesa0 libgl1-mesa-dri libpng-dev
  # the viewer and its tests
  qt6-base-dev libqt6opengl6-dev libx11-dev libxcb1-dev xvfb xauth openbox xdotool x11-utils
  # the desktop fonts the dialogs' texts are measured in
  fonts-dejavu-core fonts-noto-core fonts-liberation2 fonts-cantarell
  # the libFuzzer targets in scripts/fuzz.sh
  clang libclang-rt-14-dev
  # peak-memory measurement in scripts/bench.sh
  time
  # the install test: the metainfo file and the manual pages must be valid
  appstream man-db
  # a real PLY reader for the export tests
  python3-open3d
  # the 3MF writer of the boundary mesh, and the tools its tests read it with:
  # admesh and PrusaSlicer's command line, as people who print use them
  lib3mf-dev admesh prusa-slicer
  # the German locale of the number-text tests
  locales
)

# The tests check that a German locale changes no number text.
ensure_test_locale() {
  locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$' && return 0
  ((EUID == 0)) || return 0
  localedef -i de_DE -f UTF-8 de_DE.UTF-8 2>/dev/null || true
}

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done

if ((${#missing[@]} == 0)); then
  ensure_test_locale
  exit 0
fi

echo "Installing: ${missing[*]}" >&2
sudo_cmd=()
if ((EUID != 0)); then
  command -v sudo >/dev/null || { echo "install-deps: run as root to install ${missing[*]}" >&2; exit 1; }
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
ensure_test_locale
