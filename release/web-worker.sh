#!/usr/bin/env bash
# Writes the page's service worker into a built page's folder, from
# platform/web/service_worker.js: it keeps every other file of the folder
# for use offline, in a cache named by the release, the version (from
# CMakeLists.txt, or VERSION) and a digest of those files and the worker, so
# that any change makes a new release that browsers fetch whole. Each file
# goes in with its SHA-256 (as subresource integrity, "sha256-BASE64"): the
# worker keeps only the files of this release, byte for byte.
# Usage: web-worker.sh FOLDER [VERSION]
set -euo pipefail
# A failure inside $(...) stops it too.
shopt -s inherit_errexit
root=$(cd "$(dirname "$0")/.." && pwd)
folder=$1
version=${2:-$("$root/release/version.sh")}
worker="$root/platform/web/service_worker.js"
files=$(cd "$folder" && find . -type f ! -name service-worker.js | sed 's|^\./||' | LC_ALL=C sort)
# The names go into the worker as they are: only plain ones.
if printf '%s\n' "$files" | grep -qv '^[A-Za-z0-9._/-]*$'; then
    echo "web-worker.sh: a file name in $folder is not plain letters, digits, '.', '_', '-' and '/'" >&2
    exit 1
fi
# The page's own address ("./", which the home-screen icon opens) serves index.html.
printf '%s\n' "$files" | grep -qx index.html || { echo "web-worker.sh: $folder has no index.html" >&2; exit 1; }
# A file that cannot be read stops it (pipefail), rather than going unlisted.
sums=$(cd "$folder" && printf '%s\n' "$files" | xargs -d '\n' sha256sum)
digest=$( { printf '%s\n' "$sums"; cat "$worker"; } | sha256sum | cut -c1-12)

# Prints the subresource integrity of a hexadecimal SHA-256.
integrity() {
    printf 'sha256-%s' "$(printf '%s' "${1^^}" | basenc --base16 -d | base64 -w0)"
}
# Made whole before it is written: a failure leaves no worker cut short.
worker_text=$(
    echo "const release = '$version-$digest';"
    echo "const files = ["
    while read -r sum file; do
        [ "$file" != index.html ] || printf "  ['./', '%s'],\n" "$(integrity "$sum")"
        printf "  ['%s', '%s'],\n" "$file" "$(integrity "$sum")"
    done <<<"$sums"
    echo "];"
    cat "$worker"
)
printf '%s\n' "$worker_text" >"$folder/service-worker.js"
