#!/usr/bin/env bash
# Builds the Linux program in build/ (Release, no sanitizer) and packs the
# Debian package from it with CPack into build/package/, then prints the
# package's path. On a fresh Debian machine, as root, it installs what is
# missing first. Extra arguments go to cmake's configure step.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$("$root/scripts/source-date.sh")}
version=$("$root/scripts/version.sh")

# dpkg-shlibdeps computes the package's dependencies; CPack finds the
# program's libraries with file.
"$root/scripts/setup.sh" --run
"$root/scripts/setup.sh" dpkg-dev file
# A sanitizer build is never released.
"$root/scripts/build.sh" -DMURVO_SANITIZE=OFF "$@" >/dev/null
build=$root/build
rm -rf "$build/package"
(cd "$build" && cpack -G DEB -B "$build/package" >/dev/null)
deb=$build/package/murvo_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || { echo "build-deb: CPack made no $deb" >&2; exit 1; }
echo "$deb"
