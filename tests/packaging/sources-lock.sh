#!/usr/bin/env bash
# The Windows toolchain takes exactly the pinned source packages: a .dsc that is not the pinned one,
# a package with no pin, and a version the mirror cannot give each stop the build with a message
# naming it; nothing older is taken in its place.
set -uo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
tmp="$(mktemp -d)"; trap 'rm -rf "$tmp"' EXIT
cache="$tmp/cache"; mkdir -p "$cache/src/demo-1.0" "$cache/apt"
# No index: apt has nothing to offer, as a mirror that dropped a version.
touch "$cache/apt/updated"
printf 'Format: 3.0 (quilt)\nSource: demo\nVersion: 1.0-2\n' > "$cache/src/demo_1.0-2.dsc"
good="$(sha256sum < "$cache/src/demo_1.0-2.dsc" | cut -c1-64)"
printf '# package version sha256\ndemo 1.0-2 %s\nstale 2.0-1 %s\nother 1.0-2 %s\n' "$good" "$good" "0000$(echo "${good:4}")" > "$tmp/lock"
cp "$cache/src/demo_1.0-2.dsc" "$cache/src/other_1.0-2.dsc"; mkdir -p "$cache/src/other-1.0"
failures=0
# package | expected exit | expected text
while IFS='|' read -r pkg want text; do
  out="$(VORP_WINDOWS_CACHE="$cache" VORP_WINDOWS_SOURCES_LOCK="$tmp/lock" \
         "$root/scripts/windows/sources" "$pkg" 2>&1)"; got=$?
  if [ "$got" -ne "$want" ] || ! grep -qF -- "$text" <<< "$out"; then
    echo "FAIL $pkg: exit $got (want $want), output: $out"; failures=$((failures + 1))
  fi
done <<'CASES'
demo|0|/src/demo-1.0
other|1|is not the one pinned
stale|1|stale 2.0-1, pinned in
missing|1|missing is not pinned
CASES
[ "$failures" -eq 0 ] && echo "sources lock: every case as expected"
exit "$failures"
