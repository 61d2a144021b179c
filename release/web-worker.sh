#!/usr/bin/env bash
# Writes the page's service worker into a built page's folder, from
# platform/web/service_worker.js: it keeps every other file of the folder
# for use offline, in a cache named by the release, the version (from
# CMakeLists.txt, or VERSION) and a digest of those files and the worker, so
# that any change makes a new release that browsers fetch whole.
# Usage: web-worker.sh FOLDER [VERSION]
set -eu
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
digest=$( (cd "$folder" && printf '%s\n' "$files" | xargs -d '\n' sha256sum; cat "$worker") | sha256sum | cut -c1-12)
{
    echo "const release = '$version-$digest';"
    # The page's own address too: the home-screen icon opens "./".
    printf "const files = ['./'%s];\n" "$(printf ", '%s'" $files)"
    cat "$worker"
} >"$folder/service-worker.js"
