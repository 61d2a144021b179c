#!/usr/bin/env bash
# Builds the Linux program in build/ (Release, no sanitizer), or with
# arm64 for 64-bit ARM in build-arm64/ (build-arm64.sh), and packs the
# Debian package from it with CPack into the build folder's package/, then
# prints the package's path. On a fresh Debian machine, as root, it
# installs what is missing first. Extra arguments go to cmake's configure
# step.
# Usage: build-deb.sh [arm64] [CMAKE_ARGUMENT...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$("$root/release/source-date.sh")}
version=$("$root/release/version.sh")

# dpkg-shlibdeps computes the package's dependencies; CPack finds the
# program's libraries with file.
"$root/scripts/setup.sh" dpkg-dev file
if [ "${1:-}" = arm64 ]; then
    shift
    architecture=arm64
    build=$root/build-arm64
    "$root/scripts/build-arm64.sh" "$@" >/dev/null
else
    architecture=$(dpkg --print-architecture)
    build=$root/build
    "$root/scripts/setup.sh" --run
    # A sanitizer build is never released.
    "$root/scripts/build.sh" -DMURVO_SANITIZE=OFF "$@" >/dev/null
fi
rm -rf "$build/package"
(cd "$build" && cpack -G DEB -B "$build/package" >/dev/null)
deb=$build/package/murvo_${version}_$architecture.deb
[ -f "$deb" ] || { echo "build-deb: CPack made no $deb" >&2; exit 1; }
# CPack dates the package's members and files by the clock: packed again by
# dpkg-deb, in name order, with every date SOURCE_DATE_EPOCH's and no file
# writable but by its owner, whatever the umask.
tree=$build/package/tree
dpkg-deb --raw-extract "$deb" "$tree"
chmod -R u+rwX,go+rX,go-w "$tree"
find "$tree" -exec touch --no-dereference --date="@$SOURCE_DATE_EPOCH" {} +
dpkg-deb --root-owner-group -Zgzip --build "$tree" "$deb" >/dev/null
rm -rf "$tree"
echo "$deb"
