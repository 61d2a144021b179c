#!/usr/bin/env bash
# Cross-builds the Linux program for 64-bit ARM into build-arm64/ from the
# linux-arm64 preset, with Debian's cross compiler and arm64 libraries
# (installed beside the machine's own) and Bullet built from Debian's
# source of it. A new build folder holds the program and its tools only;
# the test stage (scripts/test.d/50-arm64.sh) turns the tests on in it. Its
# programs run on this machine through qemu-aarch64. On a fresh Debian
# machine, as root, it installs what is missing first. Extra arguments go to
# cmake's configure step.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$("$root/release/source-date.sh")}
build=$root/build-arm64

# apt installs arm64 packages only once dpkg takes the architecture: that
# changes the machine for good, which is said before it is done.
if ! dpkg --print-foreign-architectures | grep -qx arm64; then
    if [ -n "${MURVO_SKIP_ARM64:-}" ] && [ "$MURVO_SKIP_ARM64" != 0 ]; then
        echo "build-arm64: this machine has no arm64 architecture, and MURVO_SKIP_ARM64 is set: it is not added" >&2
        exit 1
    fi
    [ "$(id -u)" -eq 0 ] || { echo "build-arm64: run as root: dpkg --add-architecture arm64 is needed" >&2; exit 1; }
    cat >&2 <<'NOTICE'
build-arm64: changing this machine's package setup: adding the arm64
architecture (dpkg --add-architecture arm64) and installing arm64 libraries
beside the machine's own (SDL, GL, Mesa, zlib, GoogleTest). From now on
every apt update fetches arm64's package lists too, and the packages built
for both (SDL, Mesa) are upgraded together with the machine's own.
MURVO_SKIP_ARM64=1 leaves the machine as it is (the test command's arm64
and release stages are then skipped). To undo:
  apt-get purge '~r^arm64$' && dpkg --remove-architecture arm64
NOTICE
    dpkg --add-architecture arm64
    apt-get -o DPkg::Lock::Timeout=900 update -qq
fi
"$root/scripts/setup.sh" cmake make dpkg-dev file crossbuild-essential-arm64 qemu-user \
    libsdl2-dev:arm64 libgl-dev:arm64 libglu1-mesa-dev:arm64 zlib1g-dev:arm64 libbullet-dev \
    libgtest-dev:arm64 libgmock-dev:arm64 libgl1-mesa-dri:arm64 libglx-mesa0:arm64
"$root/scripts/bullet-source.sh" "$build/src" >/dev/null

cd "$root"
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake --preset linux-arm64 -DMURVO_TESTS=OFF "$@" >/dev/null
elif [ $# -gt 0 ]; then
    cmake -S . -B "$build" "$@" >/dev/null
fi
cmake --build --preset linux-arm64 -j "$(nproc)"
