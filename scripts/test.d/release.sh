#!/usr/bin/env bash
# The release: scripts/release.sh over the build folders the other stages
# share (it builds any that is missing), then its files are checked.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
"$root/scripts/release.sh"
"$root/tests/packaging/release_test.sh" "$root/dist" "$("$root/scripts/version.sh")"
