#!/usr/bin/env bash
# Builds every target from this tree and writes the release into dist/:
#   murvo_VERSION_amd64.deb         the Linux package (build/, CPack)
#   murvo-VERSION-windows-x64.zip   the Windows program (build-windows.sh)
#   murvo-VERSION-web.zip           the page for any static host (build-web.sh)
#   SHA256SUMS                      the three files' checksums
# then prints their paths and sizes. Each zip unpacks into one folder named
# like it. The build folders build/, build-windows/ and build-web/ are
# reused when they are there (the test command makes all three) and made
# when not. On a fresh Debian machine, as root, it installs what is missing.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
dist=$root/dist
version=$("$root/scripts/version.sh")

# dpkg-shlibdeps computes the package's dependencies; CPack finds the
# program's libraries with file.
"$root/scripts/setup.sh" --run
"$root/scripts/setup.sh" dpkg-dev file
mkdir -p "$dist"

# A sanitizer build is never released.
"$root/scripts/build.sh" -DMURVO_SANITIZE=OFF >/dev/null
rm -rf "$root/build/package"
(cd "$root/build" && cpack -G DEB -B "$root/build/package" >/dev/null)
deb=murvo_${version}_$(dpkg --print-architecture).deb
cp "$root/build/package/$deb" "$dist/"

windows=$(basename "$("$root/scripts/build-windows.sh" | tail -n1)")

# The page's folder as build-web.sh leaves it, with a note on serving it.
page=$("$root/scripts/build-web.sh" | tail -n1)
web=murvo-$version-web
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
cp -r "$page" "$stage/$web"
sed "s/@VERSION@/$version/" "$root/packaging/web/README.txt.in" >"$stage/$web/README.txt"
rm -f "$dist/$web.zip"
(cd "$stage" && cmake -E tar cf "$dist/$web.zip" --format=zip "$web")

(cd "$dist" && sha256sum "$deb" "$windows" "$web.zip" >SHA256SUMS)
for file in "$deb" "$windows" "$web.zip" SHA256SUMS; do
    printf '%9s  %s\n' "$(stat -c %s "$dist/$file")" "$dist/$file"
done
