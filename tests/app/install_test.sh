#!/bin/sh
# Installs the build into a scratch prefix and checks what a desktop and a
# shell find there: the programs, the desktop entry, icon and file type, the
# software-centre description and the manual pages, each of them valid.
#
#   install_test.sh CMAKE BUILD_DIR
set -eu

cmake=$1
build=$2
prefix=$(mktemp -d "${TMPDIR:-/tmp}/velmora-install-test.XXXXXX")
trap 'rm -rf "$prefix"' EXIT

"$cmake" --install "$build" --prefix "$prefix" >/dev/null

failed=0
fail() {
    echo "$*" >&2
    failed=1
}

for file in bin/velmora bin/velmora-render \
    share/applications/velmora.desktop \
    share/icons/hicolor/scalable/apps/velmora.svg \
    share/mime/packages/velmora-parameters.xml \
    share/metainfo/org.velmora.Velmora.metainfo.xml \
    share/man/man1/velmora.1 share/man/man1/velmora-render.1 share/man/man5/velmora.vlm.5; do
    [ -f "$prefix/$file" ] || fail "not installed: $file"
done

appstreamcli validate --no-net "$prefix/share/metainfo/org.velmora.Velmora.metainfo.xml" >&2 ||
    fail "the metainfo file is not valid"

for page in man1/velmora.1 man1/velmora-render.1 man5/velmora.vlm.5; do
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$prefix/share/man/$page" 2>&1 >/dev/null) ||
        fail "man cannot show $page"
    [ -z "$warnings" ] || fail "$page: $warnings"
    LC_ALL=C.UTF-8 man -l "$prefix/share/man/$page" 2>/dev/null | grep -q "^NAME" ||
        fail "$page shows no NAME section"
done

exit $failed
