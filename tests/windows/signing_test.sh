#!/usr/bin/env bash
# Authenticode signing (release/sign-windows.sh, and build-msi.sh through
# it) with a throwaway certificate made here: osslsigncode verify accepts
# the signed murvo.exe and MSI, and refuses each with one byte changed.
# Without a certificate nothing is signed; with only half of one, or with a
# timestamp server that does not answer, signing fails and leaves dist/ as
# it was.
# Usage: signing_test.sh CMAKE WINDOWS_BUILD
set -u
CMAKE=$1 BUILD=$2
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
"$root/scripts/setup.sh" osslsigncode openssl || exit 1

openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Murvo test signing" \
    -addext extendedKeyUsage=codeSigning -keyout "$work/key.pem" -out "$work/cert.pem" 2>/dev/null ||
    { echo "signing_test: openssl could not make the test certificate" >&2; exit 1; }
"$CMAKE" --install "$BUILD" --prefix "$work/folder" --strip >/dev/null || { echo "signing_test: cmake --install failed" >&2; exit 1; }
version=$("$root/release/version.sh")
msi=$work/dist/murvo-$version-windows-x64.msi
cp "$work/folder/murvo.exe" "$work/unsigned.exe"

verifies() { osslsigncode verify -CAfile "$work/cert.pem" -in "$1" >"$work/verify.log" 2>&1; }

# Without a certificate: nothing signed.
env -u MURVO_WINDOWS_CERT -u MURVO_WINDOWS_KEY "$root/release/sign-windows.sh" "$work/folder/murvo.exe" ||
    fail "signing without a certificate failed"
cmp -s "$work/folder/murvo.exe" "$work/unsigned.exe" || fail "murvo.exe changed without a certificate"

# The program signed before it is packed, the MSI after.
export MURVO_WINDOWS_CERT=$work/cert.pem MURVO_WINDOWS_KEY=$work/key.pem
"$root/release/sign-windows.sh" "$work/folder/murvo.exe" || fail "signing murvo.exe failed"
MURVO_DIST=$work/dist "$root/release/build-msi.sh" "$work/folder" >/dev/null || fail "building the signed MSI failed"
for file in "$work/folder/murvo.exe" "$msi"; do
    verifies "$file" || fail "$(basename "$file"): osslsigncode verify refuses it: $(tail -n 3 "$work/verify.log")"
done

# One byte changed: in the program's code half-way through the file, in
# the MSI inside its cabinet (which starts with "MSCF").
cabinet=$(grep -obUaP 'MSCF\x00\x00\x00\x00' "$msi" | head -n1 | cut -d: -f1)
for row in "$work/folder/murvo.exe|$(($(stat -c %s "$work/folder/murvo.exe") / 2))" "$msi|$((${cabinet:-0} + 200))"; do
    IFS='|' read -r file at <<<"$row"
    changed=$work/changed-$(basename "$file")
    cp "$file" "$changed"
    byte=$(od -An -tu1 -j "$at" -N1 "$file" | tr -d ' ')
    printf "\\$(printf %03o $((byte ^ 1)))" | dd of="$changed" bs=1 seek="$at" conv=notrunc 2>/dev/null
    cmp -s "$file" "$changed" && fail "$(basename "$file"): byte $at not changed"
    verifies "$changed" && fail "$(basename "$file"): osslsigncode verify accepts it with byte $at changed"
done

# Failed signings leave what was there.
cp "$msi" "$work/before.msi"
for row in "half a certificate|MURVO_WINDOWS_KEY=" "a timestamp server that does not answer|MURVO_TIMESTAMP_URL=http://127.0.0.1:9/"; do
    IFS='|' read -r name setting <<<"$row"
    if env "$setting" MURVO_DIST="$work/dist" "$root/release/build-msi.sh" "$work/folder" >/dev/null 2>"$work/err"; then
        fail "$name: build-msi.sh succeeded"
    fi
    grep -q "sign-windows:" "$work/err" || fail "$name: no word from sign-windows: $(cat "$work/err")"
    cmp -s "$msi" "$work/before.msi" || fail "$name: the MSI in dist/ changed"
    ls "$work/dist" | grep -qv '\.msi$' && fail "$name: left in dist/: $(ls "$work/dist")"
done

[ "$failures" = 0 ] && echo "passed"
exit "$((failures > 0))"
