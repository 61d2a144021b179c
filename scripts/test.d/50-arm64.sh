#!/usr/bin/env bash
# The Linux build cross-built for 64-bit ARM (scripts/build-arm64.sh, the
# linux-arm64 preset, into build-arm64/) and its tests run through
# qemu-aarch64: the unit tests and the picture tests, whose frames Mesa's
# arm64 software renderer draws under emulation.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
"$root/scripts/build-arm64.sh" >/dev/null
cd "$root"
cmake --preset linux-arm64 >/dev/null
cmake --build --preset linux-arm64 -j "$(nproc)" >/dev/null
ctest --preset linux-arm64 -j "$(nproc)"
