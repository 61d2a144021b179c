#!/usr/bin/env bash
# The Linux build cross-built for 64-bit ARM (scripts/build-arm64.sh, the
# linux-arm64 preset, into build-arm64/) and its tests run through
# qemu-aarch64: the unit tests and the picture tests, whose frames Mesa's
# arm64 software renderer draws under emulation.
# On a machine without arm64 in dpkg's architectures, build-arm64.sh adds
# it and installs arm64 libraries beside the machine's own (it says so
# first). MURVO_SKIP_ARM64=1 skips the stage instead, reported as skipped.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
if [ -n "${MURVO_SKIP_ARM64:-}" ] && [ "$MURVO_SKIP_ARM64" != 0 ]; then
    echo "arm64 stage skipped: MURVO_SKIP_ARM64 is set (nothing built or tested for arm64, this machine's packages left as they are)"
    exit 77
fi
"$root/scripts/build-arm64.sh" >/dev/null
cd "$root"
cmake --preset linux-arm64 >/dev/null
cmake --build --preset linux-arm64 -j "$(nproc)" >/dev/null
ctest --preset linux-arm64 -j "$(nproc)"
