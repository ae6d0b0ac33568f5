#!/usr/bin/env bash
# The Debian package made twice from the same build is the same bytes, although the second time
# every file in the build has a newer time (as after a rebuild).
#   reproducible-deb.sh BUILD_DIR
set -euo pipefail
build="${1:?usage: reproducible-deb.sh BUILD_DIR}"
root="$(cd "$(dirname "$0")/../.." && pwd)"
tmp="$(mktemp -d)"; trap 'rm -rf "$tmp"' EXIT
first="$(VORP_BUILD_DIR="$build" "$root/scripts/package" --no-check)"
cp "$first" "$tmp/first.deb"
find "$build/src" -maxdepth 1 -type f -exec touch {} +
touch "$build"/*.gz
second="$(VORP_BUILD_DIR="$build" "$root/scripts/package" --no-check)"
if ! cmp "$tmp/first.deb" "$second"; then
  echo "FAIL: two packages of the same build differ"; exit 1
fi
echo "reproducible: the package is the same bytes both times"
