#!/usr/bin/env bash
# Builds the Windows program (and its tests) with mingw-w64 from the
# windows preset, into build-windows/, and packs
# dist/murvo-VERSION-windows-x64.zip: a folder of that name holding
# murvo.exe (signed when MURVO_WINDOWS_CERT and MURVO_WINDOWS_KEY are set),
# the eight textures beside it and a README.txt. Prints the
# zip's path. On a fresh Debian machine, as root, it first installs what is
# missing; Bullet comes from Debian's source package, unpacked where the
# preset looks for it. Extra arguments go to cmake's configure step.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$("$root/release/source-date.sh")}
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
# the textures and a README.txt, all in one folder named like the zip, with
# fixed times, order and modes.
name=murvo-$("$root/release/version.sh")-windows-x64
rm -rf "$build/package"
cmake --install "$build" --prefix "$build/package/$name" --strip >/dev/null
# Signed before it is packed, when a certificate is given
# (release/sign-windows.sh); the MSI (release/build-msi.sh) packs this folder too.
"$root/release/sign-windows.sh" "$build/package/$name/murvo.exe"
dist=${MURVO_DIST:-$root/dist}
mkdir -p "$dist"
"$root/release/zip-tree.py" "$dist/$name.zip" "$build/package/$name" "$name"
echo "$dist/$name.zip"
