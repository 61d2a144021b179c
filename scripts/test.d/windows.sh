#!/usr/bin/env bash
# The Windows build (scripts/build-windows.sh, into build-windows/) and its
# tests under Wine: the unit tests that need no Linux, the Win32 platform in
# a real window, and murvo.exe end to end beside the Linux build in build/.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
start=$SECONDS
"$root/scripts/build-windows.sh" -DMURVO_LINUX_BUILD="$root/build" >/dev/null
cd "$root/build-windows"
ctest -j "$(nproc)" --output-on-failure --timeout 600
echo "windows: stage took $((SECONDS - start)) s"
