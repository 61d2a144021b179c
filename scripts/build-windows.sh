#!/usr/bin/env bash
# Builds the Windows program (and its tests) with mingw-w64 from the
# windows preset, into build-windows/, and packs
# dist/murvo-VERSION-windows-x64.zip: a folder of that name holding
# murvo.exe, the eight textures beside it and a README.txt. Prints the
# zip's path. On a fresh Debian machine, as root, it first installs what is
# missing; Bullet comes from Debian's source package, unpacked where the
# preset looks for it. Extra arguments go to cmake's configure step.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-windows

# The cross compiler, Debian's Bullet and GoogleTest sources, and Wine with
# Mesa's GL drivers (which --no-install-recommends would leave out) for the tests.
"$root/scripts/setup.sh" cmake make g++-mingw-w64-x86-64-posix dpkg-dev googletest \
    wine wine64 libgl1 libglx-mesa0 libgl1-mesa-dri

"$root/scripts/bullet-source.sh" "$build/src" >/dev/null
cd "$root"
cmake --preset windows "$@" >/dev/null
cmake --build --preset windows -j "$(nproc)" >/dev/null

# The zip, from the tree's install rules (packaging/): murvo.exe stripped,
# the textures and a README.txt, all in one folder named like the zip.
rm -rf "$build/package"
(cd "$build" && cpack -G ZIP -B "$build/package" >/dev/null)
mkdir -p "$root/dist"
zip=$(ls "$build"/package/murvo-*-windows-x64.zip)
cp "$zip" "$root/dist/"
echo "$root/dist/$(basename "$zip")"
