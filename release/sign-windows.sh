#!/usr/bin/env bash
# Signs Windows files (a program, an MSI) in place with an Authenticode
# signature, when MURVO_WINDOWS_CERT names the certificate (PEM, with the
# chain up to the issuer after it) and MURVO_WINDOWS_KEY its private key
# (PEM; MURVO_WINDOWS_KEY_PASSWORD its password, if it has one). The
# signature is timestamped by MURVO_TIMESTAMP_URL, an RFC 3161 server,
# when one is named, and not otherwise. Without the certificate and key it
# does nothing (release.sh says so); with only one of them it fails. A file
# whose signing fails is left as it was.
# Usage: sign-windows.sh FILE...
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cert=${MURVO_WINDOWS_CERT:-} key=${MURVO_WINDOWS_KEY:-}
[ -z "$cert$key" ] && exit 0
if [ -z "$cert" ] || [ -z "$key" ]; then
    echo "sign-windows: MURVO_WINDOWS_CERT and MURVO_WINDOWS_KEY go together; only one is set" >&2
    exit 1
fi
for needed in "$cert" "$key"; do
    [ -r "$needed" ] || { echo "sign-windows: cannot read $needed" >&2; exit 1; }
done
"$root/scripts/setup.sh" osslsigncode

options=(-certs "$cert" -key "$key" -h sha256 -n "Murvo dice")
[ -z "${MURVO_WINDOWS_KEY_PASSWORD:-}" ] || options+=(-pass "$MURVO_WINDOWS_KEY_PASSWORD")
[ -z "${MURVO_TIMESTAMP_URL:-}" ] || options+=(-ts "$MURVO_TIMESTAMP_URL")
for file in "$@"; do
    rm -f "$file.signed"
    if ! osslsigncode sign "${options[@]}" -in "$file" -out "$file.signed" >"$file.sign-log" 2>&1; then
        echo "sign-windows: signing $file failed:" >&2
        cat "$file.sign-log" >&2
        rm -f "$file.signed" "$file.sign-log"
        exit 1
    fi
    rm -f "$file.sign-log"
    mv -f "$file.signed" "$file"
done
