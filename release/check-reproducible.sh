#!/usr/bin/env bash
# Makes the release twice, from two fresh clones of this commit in two
# different folders, one after the other with another umask, and compares
# every file of the two dist/ folders; where two differ, diffoscope shows
# where. Exits non-zero when any file differs. Takes as long as two
# releases from nothing (no build folder is reused). Needs root on a fresh
# machine, as release.sh does. Both releases are made unsigned, whatever
# MURVO_SIGNING_KEY says: a signature records when it was made, so two are
# never the same; a signed release's signature is checked with gpg --verify.
# Usage: check-reproducible.sh [WORK]   (WORK defaults to a temporary folder)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" git diffoscope-minimal
if [ $# -gt 0 ]; then
    work=$(mkdir -p "$1" && cd "$1" && pwd)
else
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
fi
# Signed Windows files differ by their signing time: both releases are
# made unsigned, the MSI among the files compared.
unset MURVO_WINDOWS_CERT MURVO_WINDOWS_KEY MURVO_TIMESTAMP_URL
commit=$(git -C "$root" rev-parse HEAD)
if [ -n "${MURVO_SIGNING_KEY:-}" ]; then
    echo "check-reproducible: both releases are made unsigned (MURVO_SIGNING_KEY is set, but a signature records when it was made);" \
        "check a signed release's signature with gpg --verify SHA256SUMS.asc SHA256SUMS" >&2
else
    echo "check-reproducible: both releases are made unsigned" >&2
fi
unset MURVO_SIGNING_KEY
if ! git -C "$root" diff --quiet HEAD; then
    echo "check-reproducible: uncommitted changes are left out; checking $commit" >&2
fi

# Clones $1 and releases it with umask $2; prints the time it took.
release_in() {
    local tree=$1 mask=$2 start=$SECONDS
    rm -rf "$tree"
    git clone --quiet --no-local "$root" "$tree"
    git -C "$tree" checkout --quiet --detach "$commit"
    (umask "$mask" && cd "$tree" && ./release/release.sh) >"$tree.log" 2>&1 || {
        echo "check-reproducible: the release in $tree failed; its last lines:" >&2
        tail -n 20 "$tree.log" >&2
        exit 1
    }
    echo "release in $tree: $((SECONDS - start)) s"
}
release_in "$work/first/murvo" 022
release_in "$work/second/elsewhere/murvo-copy" 002

first=$work/first/murvo/dist
second=$work/second/elsewhere/murvo-copy/dist
different=0
while read -r file; do
    if [ ! -f "$second/$file" ]; then
        echo "only in the first release: $file"
        different=1
    elif cmp -s "$first/$file" "$second/$file"; then
        echo "identical: $file ($(sha256sum <"$first/$file" | cut -c1-16))"
    else
        echo "DIFFERENT: $file"
        diffoscope --text - "$first/$file" "$second/$file" | head -n 200 || true
        different=1
    fi
done < <(cd "$first" && find . -type f | sed 's|^\./||' | sort)
while read -r file; do
    [ -f "$first/$file" ] || { echo "only in the second release: $file"; different=1; }
done < <(cd "$second" && find . -type f | sed 's|^\./||' | sort)
[ "$different" = 0 ] && echo "check-reproducible: both releases identical"
exit "$different"
