#!/usr/bin/env bash
# The Windows build (scripts/build-windows.sh, the windows preset, into
# build-windows/) and its tests under Wine: the test programs that build
# for Windows, and murvo.exe end to end beside the Linux build in build/.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
"$root/scripts/build-windows.sh" >/dev/null
cd "$root"
ctest --preset windows -j "$(nproc)"
