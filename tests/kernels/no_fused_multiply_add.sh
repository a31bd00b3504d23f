#!/usr/bin/env bash
# Fails when the library's object code holds a fused multiply-add: the
# kernels must round every product before the sum, as the scalar code does.
#   no_fused_multiply_add.sh LIBRARY
set -euo pipefail
library=$1
listing=$(objdump -d --no-show-raw-insn "$library")
# The check means something only if the vector kernels are in the listing.
if ! grep -q '%zmm' <<<"$listing" || ! grep -q '%ymm' <<<"$listing"; then
  echo "no AVX-512 or AVX2 code found in $library" >&2
  exit 1
fi
if grep -E '\svfn?m(add|sub)|\svfmaddsub|\svfmsubadd' <<<"$listing"; then
  echo "fused multiply-add instructions found in $library" >&2
  exit 1
fi
echo "no fused multiply-add in $library"
