#!/usr/bin/env bash
# The programs as built carry Debian's hardening: position independent, full RELRO (a read-only
# relocation table, bound at start), the stack protector, and fortified library calls.
#   hardening.sh BUILD_DIR
set -uo pipefail
build="${1:?usage: hardening.sh BUILD_DIR}"
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }
for exe in vorp vorp-cli; do
  f="$build/src/$exe"
  [ -x "$f" ] || { fail "$f: not built"; continue; }
  readelf -h "$f" | grep -q 'Type:.*DYN' || fail "$exe: not position independent"
  readelf -lW "$f" | grep -q 'GNU_RELRO' || fail "$exe: no RELRO segment"
  readelf -dW "$f" | grep -Eq '\(BIND_NOW\)|FLAGS.*\bNOW\b' || fail "$exe: not bound at start (BIND_NOW)"
  syms="$(readelf -sW --dyn-syms "$f")"
  grep -q '__stack_chk_fail' <<< "$syms" || fail "$exe: no stack protector"
  grep -Eq '__[a-z0-9_]+_chk@' <<< "$syms" || fail "$exe: no fortified calls"
done
[ "$failures" -eq 0 ] && echo "hardening: vorp and vorp-cli as expected"
exit "$failures"
