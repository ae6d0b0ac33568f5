#!/usr/bin/env bash
# The programs as built carry Debian's hardening: position independent, full RELRO (a read-only
# relocation table, bound at start), the stack protector; and every source of the program was
# compiled with fortified library calls and the stack protector (the compile commands say so: the
# program's own code calls few of the C functions fortify checks, so the binary alone cannot show
# it).
#   hardening.sh BUILD_DIR
set -uo pipefail
build="${1:?usage: hardening.sh BUILD_DIR}"
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }
for exe in vorp vorp-cli; do
  f="$build/src/$exe"
  [ -x "$f" ] || { fail "$f: not built"; continue; }
  # (Read whole first: grep -q stopping early would fail the pipe.)
  header="$(readelf -h "$f")"; segments="$(readelf -lW "$f")"; dynamic="$(readelf -dW "$f")"
  symbols="$(readelf -sW --dyn-syms "$f")"
  grep -q 'Type:.*DYN' <<< "$header" || fail "$exe: not position independent"
  grep -q 'GNU_RELRO' <<< "$segments" || fail "$exe: no RELRO segment"
  grep -Eq '\(BIND_NOW\)|FLAGS.*\bNOW\b' <<< "$dynamic" || fail "$exe: not bound at start (BIND_NOW)"
  grep -q '__stack_chk_fail' <<< "$symbols" || fail "$exe: no stack protector"
done
commands="$build/compile_commands.json"
if [ -s "$commands" ]; then
  # Each compile command of the program's sources, one per line, and those lacking a flag.
  sources="$(grep -E '"command": .*/src/' "$commands")"
  unhardened="$(grep -v -e '-D_FORTIFY_SOURCE=' <<< "$sources"; grep -v -e '-fstack-protector-strong' <<< "$sources")"
  [ -z "$unhardened" ] || fail "compiled without fortify or the stack protector: $(head -c 300 <<< "$unhardened")"
  [ -n "$sources" ] || fail "no compile command of the program's sources in $commands"
else
  fail "no $commands"
fi
[ "$failures" -eq 0 ] && echo "hardening: vorp and vorp-cli as expected"
exit "$failures"
