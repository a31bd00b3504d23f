#!/bin/sh
# framework/README.md maps what the program relies on to the files of
# framework/: every header there must be on the map, and every file the map
# names must exist.
#
#   readme_map_test.sh FRAMEWORK_DIR
set -eu

dir=$1
readme="$dir/README.md"
failed=0

for header in "$dir"/*.h; do
    name=$(basename "$header")
    grep -qF "\`$name\`" "$readme" || { echo "framework/README.md does not name $name" >&2; failed=1; }
done

for name in $(grep -o '`[a-z0-9_]*\.h`' "$readme" | tr -d '`' | sort -u); do
    [ -f "$dir/$name" ] || { echo "framework/README.md names $name, which framework/ does not hold" >&2; failed=1; }
done

exit $failed
