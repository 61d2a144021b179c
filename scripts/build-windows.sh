#!/usr/bin/env bash
# Builds the Windows program (and its tests) with mingw-w64 into
# build-windows/ and packs dist/murvo-windows-x64.zip: murvo.exe, the eight
# textures beside it and a README.txt. Prints the zip's path. On a fresh
# Debian machine, as root, it first installs what is missing; Bullet comes
# from Debian's source package. Extra arguments go to cmake.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-windows
zip=$root/dist/murvo-windows-x64.zip

# The cross compiler, Debian's Bullet and GoogleTest sources, and Wine with
# Mesa's GL drivers (which --no-install-recommends would leave out) for the tests.
"$root/scripts/setup.sh" cmake make g++-mingw-w64-x86-64-posix dpkg-dev googletest \
    wine wine64 libgl1 libglx-mesa0 libgl1-mesa-dri zip

bullet=$("$root/scripts/bullet-source.sh" "$build/src")
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" -DMURVO_BULLET_SOURCE="$bullet" "$@" >/dev/null
cmake --build "$build" -j "$(nproc)" >/dev/null

stage=$build/zip
rm -rf "$stage"
mkdir -p "$stage" "$root/dist"
x86_64-w64-mingw32-strip -o "$stage/murvo.exe" "$build/murvo.exe"
cp "$root"/assets/*.bmp "$stage/"
# Line ends that every Windows text viewer shows.
sed 's/$/\r/' >"$stage/README.txt" <<'EOF'
Murvo dice
==========

Two textured dice drop onto a polished floor slab, bounce, tumble and come
to rest, with their mirror image in the floor and their shadows. A real-time
demo in OpenGL with rigid-body physics.

Run murvo.exe from this folder: it reads its eight textures from the folder
it is started in. It needs no installation and writes nothing.

Keys
  SPACE    throw the dice again (hold it to keep them at their starting height)
  ESCAPE   quit
Closing the window quits too.

Textures
  floor.bmp        top of the floor slab
  floor1.bmp       the slab's edges and underside
  1.bmp ... 6.bmp  the six faces of each die

Replace them with your own Windows BMP files, sides a power of two (64, 128,
256, ...): 1, 4 or 8 bits per pixel with a colour table (uncompressed or
RLE), 16, 24 or 32 bits, with a 40-byte info header or a 12-byte core header.
Files with the newer 108- and 124-byte headers are refused: save as "24-bit
BMP" without colour space information. When a texture cannot be used, a
message box says so and the program ends.
EOF
rm -f "$zip"
(cd "$stage" && zip -q -X "$zip" murvo.exe ./*.bmp README.txt)
echo "$zip"
