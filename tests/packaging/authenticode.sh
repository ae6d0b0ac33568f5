#!/usr/bin/env bash
# The Windows setup signed with Authenticode as scripts/windows/installer signs it, with a throwaway
# certificate made here: the setup verifies against that certificate, the uninstaller the setup
# carries was signed while makensis made it, and a setup changed after signing fails verification.
set -uo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
for tool in makensis osslsigncode openssl; do
  command -v "$tool" > /dev/null || { echo "no $tool (scripts/windows/toolchain installs it)"; exit 77; }
done
tmp="$(mktemp -d)"; trap 'rm -rf "$tmp"' EXIT
openssl req -x509 -newkey rsa:2048 -nodes -keyout "$tmp/key.pem" -out "$tmp/cert.pem" -days 2 \
  -subj "/CN=VORP throwaway test signer" -addext "extendedKeyUsage=codeSigning" 2> /dev/null || exit 1
echo "a program file" > "$tmp/vorp.txt"
cat > "$tmp/files.nsh" <<NSH
!macro VorpInstallFiles
  SetOutPath "\$INSTDIR"
  File "$tmp/vorp.txt"
!macroend
!macro VorpRemoveFiles
  Delete "\$INSTDIR\\vorp.txt"
!macroend
NSH
sign=(-certs "$tmp/cert.pem" -key "$tmp/key.pem" -h sha256 -n VORP)
failures=0
makensis -V1 -DVERSION=2.4 -DFILES="$tmp/files.nsh" -DOUTFILE="$tmp/setup.exe" \
  -DSIGN="osslsigncode sign ${sign[*]} -in %1 -out %1.signed && mv %1.signed %1 && touch $tmp/uninstaller-signed" \
  "$root/resources/windows/vorp.nsi" || { echo "FAIL: makensis"; exit 1; }
[ -e "$tmp/uninstaller-signed" ] || { echo "FAIL: the uninstaller was not given to the signing command"; failures=$((failures + 1)); }
osslsigncode sign "${sign[@]}" -in "$tmp/setup.exe" -out "$tmp/signed.exe" > /dev/null || { echo "FAIL: signing"; exit 1; }
osslsigncode verify -CAfile "$tmp/cert.pem" -in "$tmp/signed.exe" > "$tmp/verify.log" 2>&1 \
  || { echo "FAIL: the signed setup does not verify"; cat "$tmp/verify.log"; failures=$((failures + 1)); }
# One byte of the setup changed after signing.
cp "$tmp/signed.exe" "$tmp/changed.exe"
printf 'X' | dd of="$tmp/changed.exe" bs=1 seek=4096 conv=notrunc 2> /dev/null
if osslsigncode verify -CAfile "$tmp/cert.pem" -in "$tmp/changed.exe" > /dev/null 2>&1; then
  echo "FAIL: a setup changed after signing still verifies"; failures=$((failures + 1))
fi
[ "$failures" -eq 0 ] && echo "authenticode: signed, verified, and a change is caught"
exit "$failures"
