#!/usr/bin/env bash
# Fails when a C++ file of the repository differs from .clang-format.
#   bash scripts/format-check.sh          check, list what differs
#   bash scripts/format-check.sh --fix    format those files in place
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
bash scripts/install-deps.sh

mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [[ "${1:-}" == --fix ]]; then
  clang-format -i "${files[@]}"
  exit 0
fi
if ! clang-format --dry-run --Werror "${files[@]}" 2>/dev/null; then
  echo "These files differ from .clang-format (bash scripts/format-check.sh --fix formats them):" >&2
  for file in "${files[@]}"; do
    clang-format --dry-run --Werror "$file" >/dev/null 2>&1 || echo "  $file" >&2
  done
  exit 1
fi
echo "format: ${#files[@]} files as .clang-format asks"
