#!/bin/bash
# Holds the source tree to its layers: each folder includes only the folders
# below it, only the window layer sees Qt and only the drawing layers see
# OpenGL. A new include that runs back up fails here, naming the file.
#   include_direction_test.sh SOURCE_ROOT
set -euo pipefail
root=$1
cd "$root"

# folder: the folders its files may include (besides its own).
declare -A may_include=(
  [common]=""
  [kernels]="fractal"
  [fractal]="common kernels"
  [mesh]="common fractal kernels"
  [jobs]="common fractal"
  [params]="common fractal"
  [shading]="common fractal mesh"
  [picture]="common"
  [render]="common fractal mesh shading picture"
  [headless]="common fractal mesh shading picture render params"
  [export]="common fractal mesh shading picture"
  [framework]="common"
  [tools]="common fractal kernels mesh shading picture render headless export params"
  [ui]="common fractal mesh shading params framework"
  [app]="common fractal kernels mesh jobs shading picture render headless export params framework ui"
)

# The kernels sit below the core's scans: of the core they see only its value
# types, never its code.
kernel_view_of_core="fractal/quaternion.h fractal/formulas.h fractal/formula_step.h fractal/formula_step_body.h fractal/iteration.h fractal/view_state.h fractal/cancellation.h"

# Folders whose files may include Qt, and OpenGL or EGL.
qt_folders="framework ui app"
gl_folders="render headless"

failures=0
fail() {
  echo "$1" >&2
  failures=$((failures + 1))
}

contains() {
  local word
  for word in $1; do [[ $word == "$2" ]] && return 0; done
  return 1
}

for folder in "${!may_include[@]}"; do
  [[ -d $folder ]] || { fail "$folder/: listed here but missing from the tree"; continue; }
  while IFS= read -r -d '' file; do
    while IFS= read -r header; do
      target=${header%%/*}
      [[ $target == "$folder" ]] && continue
      if ! contains "${may_include[$folder]}" "$target"; then
        fail "$file includes $header: $folder/ may not use $target/"
      elif [[ $folder == kernels && $target == fractal ]] && ! contains "$kernel_view_of_core" "$header"; then
        fail "$file includes $header: the kernels see only the core's value types"
      fi
    done < <(sed -nE 's/^#include "([a-z_]+\/[^"]+)".*/\1/p' "$file")
    if ! contains "$qt_folders" "$folder" && grep -qE '^#include <Q' "$file"; then
      fail "$file includes Qt: only $qt_folders may"
    fi
    if ! contains "$gl_folders" "$folder" && grep -qE '^#include <(GL|EGL)/' "$file"; then
      fail "$file includes OpenGL: only $gl_folders may"
    fi
  done < <(find "$folder" \( -name '*.h' -o -name '*.cpp' \) -print0)
done

# Every source folder is in the table, so a new one is placed deliberately.
for folder in */; do
  folder=${folder%/}
  case $folder in tests | bench | fuzz | resources | scripts | docs | build*) continue ;; esac
  if compgen -G "$folder/*.cpp" > /dev/null || compgen -G "$folder/*.h" > /dev/null; then
    [[ -v "may_include[$folder]" ]] || fail "$folder/: not in the layer table of $0"
  fi
done

if ((failures)); then
  echo "$failures include(s) against the layers" >&2
  exit 1
fi
echo "every include follows the layers"
