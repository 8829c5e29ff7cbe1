#!/usr/bin/env bash
# The desktop entry and the AppStream metainfo pass their validators, and
# cpack makes a .deb from the build whose files and dependencies are whole.
# usage: packaging-test.sh <source dir> <build dir>
set -euo pipefail
SRC=$1
BUILD=$2
OUT=$(mktemp -d)
trap 'rm -rf "$OUT"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

desktop-file-validate "$SRC/packaging/org.varnel.Varnel.desktop" || fail "desktop entry refused"
appstreamcli validate --no-net "$SRC/packaging/org.varnel.Varnel.metainfo.xml" ||
    fail "metainfo refused"

(cd "$BUILD" && cpack -G DEB -B "$OUT" >"$OUT/cpack.log" 2>&1) ||
    { cat "$OUT/cpack.log" >&2; fail "cpack failed"; }
DEB=$(find "$OUT" -maxdepth 1 -name 'varnel_*.deb' | head -1)
[ -n "$DEB" ] || fail "no .deb in $OUT"
FILES=$(dpkg-deb -c "$DEB")
for f in ./usr/bin/Mernix ./usr/bin/Kestrov ./usr/share/varnel/config.ini \
    ./usr/share/varnel/config/text.ini ./usr/share/varnel/tbResearch.xml \
    ./usr/share/varnel/help/index.html \
    ./usr/share/applications/org.varnel.Varnel.desktop \
    ./usr/share/metainfo/org.varnel.Varnel.metainfo.xml \
    ./usr/share/icons/hicolor/48x48/apps/org.varnel.Varnel.png \
    ./usr/share/icons/hicolor/scalable/apps/org.varnel.Varnel.svg; do
    grep -qF " $f" <<<"$FILES" || fail "$f is not in the package"
done
if grep -q "CMakeLists.txt" <<<"$FILES"; then fail "a build file is in the package"; fi
DEPENDS=$(dpkg-deb -f "$DEB" Depends)
for d in libqt6widgets6 libcurl4 libsqlite3-0 libsodium23 libpugixml1v5 qt6-qpa-plugins; do
    grep -q "$d" <<<"$DEPENDS" || fail "Depends lacks $d: $DEPENDS"
done
echo "ok: $(basename "$DEB"): $(wc -l <<<"$FILES") entries; Depends: $DEPENDS"
