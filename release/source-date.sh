#!/usr/bin/env bash
# Prints the time every file of a release is dated (seconds since 1970):
# the last commit's, so that any build of one commit gives the same files.
# Outside a git checkout (an unpacked source archive), CMakeLists.txt's time.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
git -C "$root" log -1 --format=%ct 2>/dev/null || stat -c %Y "$root/CMakeLists.txt"
