#!/usr/bin/env bash
# The Windows program folder's licences: every component it carries has its licence there, from
# the pinned sources. Skipped (77) where the Windows toolchain's sources are not on this machine.
set -uo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
cache="${VORP_WINDOWS_CACHE:-$HOME/.cache/vorp-windows}"
[ -d "$cache/src" ] && ls "$cache/src"/qt6-base-* > /dev/null 2>&1 || { echo "no Windows toolchain sources"; exit 77; }
tmp="$(mktemp -d)"; trap 'rm -rf "$tmp"' EXIT
"$root/scripts/windows/licences" "$tmp/licences" || exit 1
failures=0
for f in Qt-NOTICE.txt Qt-LGPL-3.0.txt OpenSSL-LICENSE.txt libpq-copyright.txt SQLite-copyright.txt \
         libzip-copyright.txt libxlsxwriter-License.txt FreeXL-copyright.txt win_iconv-from-GLib-copyright.txt \
         zlib-copyright.txt mingw-w64-runtime-and-winpthreads-copyright.txt GCC-runtime-copyright.txt \
         Vazirmatn-OFL.txt README.txt; do
  [ -s "$tmp/licences/$f" ] || { echo "FAIL: no $f"; failures=$((failures + 1)); }
done
# What LGPL-3 asks of a program that ships Qt: where the source is, and that Qt can be replaced.
grep -q "snapshot.debian.org/package/qt6-base/" "$tmp/licences/Qt-NOTICE.txt" || { echo "FAIL: Qt's source not named"; failures=$((failures + 1)); }
grep -q "^Relinking" "$tmp/licences/Qt-NOTICE.txt" || { echo "FAIL: relinking not said"; failures=$((failures + 1)); }
# Every file README.txt names is there.
for f in $(grep -o '[A-Za-z0-9_.+-]*\.txt' "$tmp/licences/README.txt" | sort -u); do
  [ -s "$tmp/licences/$f" ] || { echo "FAIL: README.txt names $f, which is not there"; failures=$((failures + 1)); }
done
[ "$failures" -eq 0 ] && echo "windows licences: all there"
exit "$failures"
