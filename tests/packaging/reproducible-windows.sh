#!/usr/bin/env bash
# The Windows setup and portable zip made twice from the same build are the same bytes, although
# the second time every file has a newer time (as after a rebuild). Skipped (77) where the Windows
# program is not built (scripts/windows/program).
#   reproducible-windows.sh [BUILD_DIR]   (the Linux build folder ctest gives is not used)
set -uo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${VORP_WINDOWS_BUILD:-$root/build-windows}"
[ -e "$build/src/vorp.exe" ] || { echo "no Windows build in $build"; exit 77; }
tmp="$(mktemp -d)"; trap 'rm -rf "$tmp"' EXIT
VORP_WINDOWS_DIST="$tmp/a" "$root/scripts/windows/installer" > "$tmp/a.log" 2>&1 || { cat "$tmp/a.log"; exit 1; }
find "$build/src" -maxdepth 1 -name '*.exe' -exec touch {} +
VORP_WINDOWS_DIST="$tmp/b" "$root/scripts/windows/installer" > "$tmp/b.log" 2>&1 || { cat "$tmp/b.log"; exit 1; }
failures=0
for f in $(cd "$tmp/a" && ls *-setup.exe *-portable.zip); do
  cmp "$tmp/a/$f" "$tmp/b/$f" || { echo "FAIL: $f differs between two runs"; failures=$((failures + 1)); }
done
[ "$failures" -eq 0 ] && echo "reproducible: the setup and the zip are the same bytes both times"
exit "$failures"
