#!/usr/bin/env bash
# The release: scripts/release.sh over the build folders the other stages
# share (it builds any that is missing), then its files are checked, and
# the release is made again from the same trees: every file must come out
# byte for byte the same (scripts/check-reproducible.sh checks the rest,
# from clones in other folders).
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
"$root/scripts/release.sh"
"$root/tests/packaging/release_test.sh" "$root/dist" "$("$root/scripts/version.sh")"

first=$(mktemp -d)
trap 'rm -rf "$first"' EXIT
cp -p "$root/dist"/murvo* "$root/dist/SHA256SUMS" "$first/"
"$root/scripts/release.sh" >/dev/null
different=0
for file in "$first"/*; do
    cmp -s "$file" "$root/dist/$(basename "$file")" || {
        echo "FAIL: $(basename "$file") differs when packed again from the same trees" >&2
        different=1
    }
done
[ "$different" = 0 ] && echo "release packed again: every file the same"
exit "$different"
