#!/usr/bin/env bash
# The release: release/release.sh over the build folders the other stages
# share (it builds any that is missing), then its files are checked, and
# the release is made again from the same trees: every file must come out
# byte for byte the same (release/check-reproducible.sh checks the rest,
# from clones in other folders).
# A release holds the arm64 package: MURVO_SKIP_ARM64=1 skips this stage too.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
if [ -n "${MURVO_SKIP_ARM64:-}" ] && [ "$MURVO_SKIP_ARM64" != 0 ]; then
    echo "release stage skipped: MURVO_SKIP_ARM64 is set, and a release holds the arm64 package"
    exit 77
fi
"$root/release/release.sh"
"$root/tests/release/dist_test.sh" "$root/dist" "$("$root/release/version.sh")"

first=$(mktemp -d)
trap 'rm -rf "$first"' EXIT
cp -p "$root/dist"/murvo* "$root/dist/SHA256SUMS" "$first/"
"$root/release/release.sh" >/dev/null
different=0
for file in "$first"/*; do
    cmp -s "$file" "$root/dist/$(basename "$file")" || {
        echo "FAIL: $(basename "$file") differs when packed again from the same trees" >&2
        different=1
    }
done
[ "$different" = 0 ] && echo "release packed again: every file the same"
exit "$different"
