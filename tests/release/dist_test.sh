#!/usr/bin/env bash
# The release that release/release.sh wrote: SHA256SUMS lists the five
# artifacts and verifies; the .debs carry the version, the arm64 one is
# arm64's through and through; each zip unpacks
# into one folder named like it, with what users run, and the MSI holds
# the Windows zip's files; the Windows program
# carries a version resource with the version and product name.
# Usage: dist_test.sh DIST VERSION
set -u
dist=$1 version=$2
here=$(cd "$(dirname "$0")" && pwd)
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

deb=murvo_${version}_$(dpkg --print-architecture).deb
arm64=murvo_${version}_arm64.deb
windows=murvo-$version-windows-x64
web=murvo-$version-web

listed=$(awk '{ print $2 }' "$dist/SHA256SUMS" 2>/dev/null | sort)
expected=$(printf '%s\n' "$deb" "$arm64" "$windows.zip" "$windows.msi" "$web.zip" | sort)
[ "$listed" = "$expected" ] || fail "SHA256SUMS lists [$(paste -sd " " <<<"$listed")], not [$(paste -sd " " <<<"$expected")]"
(cd "$dist" && sha256sum --check --strict --quiet SHA256SUMS) || fail "SHA256SUMS does not verify"

[ "$(dpkg-deb -f "$dist/$deb" Version 2>&1)" = "$version" ] || fail "$deb: version $(dpkg-deb -f "$dist/$deb" Version 2>&1)"

# The arm64 package: for arm64, its program an aarch64 ELF, its
# dependencies those of the arm64 libraries (Bullet built in, SDL2 and GL
# from Debian), and lintian finds no error or warning in it.
[ "$(dpkg-deb -f "$dist/$arm64" Architecture 2>&1)" = arm64 ] ||
    fail "$arm64: architecture $(dpkg-deb -f "$dist/$arm64" Architecture 2>&1)"
[ "$(dpkg-deb -f "$dist/$arm64" Version 2>&1)" = "$version" ] || fail "$arm64: version $(dpkg-deb -f "$dist/$arm64" Version 2>&1)"
depends=$(dpkg-deb -f "$dist/$arm64" Depends 2>&1)
for library in libc6 libsdl2-2.0-0 libgl1 libglu1-mesa; do
    grep -q "\b$library\b" <<<"$depends" || fail "$arm64: depends on no $library: $depends"
done
grep -q libbullet <<<"$depends" && fail "$arm64: depends on Debian's Bullet, not the one built in: $depends"
arm_program=$(dpkg-deb --fsys-tarfile "$dist/$arm64" | tar -xO ./usr/libexec/murvo/murvo | file -b -)
grep -q "ELF 64-bit LSB.*ARM aarch64" <<<"$arm_program" || fail "$arm64: the program is $arm_program"
report=$(lintian --fail-on error,warning "$dist/$arm64" 2>&1) || fail "$arm64: lintian: $report"

# Zip $1 holds exactly one folder, named like the zip, with the files $2...
zip_holds() {
    local zip=$1 folder=${1%.zip}
    shift
    local entries
    entries=$(unzip -Z1 "$dist/$zip" 2>&1) || { fail "$zip: cannot be read: $entries"; return; }
    local outside
    outside=$(grep -v "^$folder/" <<<"$entries")
    [ -z "$outside" ] || fail "$zip: entries outside $folder/: $(paste -sd " " <<<"$outside")"
    for file in "$@"; do
        grep -qx "$folder/$file" <<<"$entries" || fail "$zip: no $folder/$file"
    done
}
# The program's own list of its texture files.
mapfile -t textures < <(sed -n 's/^ *{"\([^"]*\)", *[A-Z_]*},.*/\1/p' "$here/../../scene/texture_files.h")
[ ${#textures[@]} = 8 ] || fail "scene/texture_files.h: ${#textures[@]} texture files read, not eight"
zip_holds "$windows.zip" murvo.exe README.txt "${textures[@]}"
zip_holds "$web.zip" index.html murvo.js murvo.wasm textures.data textures.js README.txt

# The installer: of this version, with the zip's files.
msiinfo export "$dist/$windows.msi" Property 2>/dev/null | tr -d '\r' | grep -qx "ProductVersion	$version" ||
    fail "$windows.msi: not of version $version"
packed=$(msiinfo export "$dist/$windows.msi" File 2>/dev/null | tr -d '\r' | awk -F'\t' 'NR > 3 { print $3 }' | sort)
zipped=$(unzip -Z1 "$dist/$windows.zip" 2>/dev/null | sed -n "s|^$windows/\(..*\)|\1|p" | sort)
[ -n "$packed" ] && [ "$packed" = "$zipped" ] ||
    fail "$windows.msi: holds [$(paste -sd ' ' <<<"$packed")], the zip [$(paste -sd ' ' <<<"$zipped")]"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unzip -p "$dist/$windows.zip" "$windows/murvo.exe" >"$work/murvo.exe"
if wrestool -x --raw -t16 "$work/murvo.exe" >"$work/version.res" 2>"$work/wrestool.log" &&
    [ -s "$work/version.res" ]; then
    "$here/version_resource.py" <"$work/version.res" >"$work/version.txt" || fail "murvo.exe: unreadable version resource"
    for line in "FixedFileVersion=$version.0" "FixedProductVersion=$version.0" "FileVersion=$version" \
        "ProductVersion=$version" ProductName=Murvo OriginalFilename=murvo.exe; do
        grep -qx "$line" "$work/version.txt" || fail "murvo.exe: version resource without $line: $(paste -sd ' ' "$work/version.txt")"
    done
else
    fail "murvo.exe: no version resource $(cat "$work/wrestool.log")"
fi

if [ "$failures" -eq 0 ]; then
    echo "release: passed"
    exit 0
fi
echo "release: $failures check(s) failed" >&2
exit 1
