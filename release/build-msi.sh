#!/usr/bin/env bash
# Packs the Windows program's folder (murvo.exe, its textures and
# README.txt, as scripts/build-windows.sh leaves it for the zip) into
# dist/murvo-VERSION-windows-x64.msi, the per-user installer described in
# packaging/windows/murvo.wxs, with wixl; signs it when
# MURVO_WINDOWS_CERT and MURVO_WINDOWS_KEY are set (release/sign-windows.sh).
# Prints the MSI's path.
#
# One set of inputs gives the same bytes: the product code is derived from
# the version, the package code from the version and the inputs, every
# date is SOURCE_DATE_EPOCH (the last commit's by default), files go in
# name order.
#
# FOLDER defaults to build-windows/package/murvo-VERSION-windows-x64;
# VERSION to the project's (the tests make a later one). MURVO_DIST names
# another folder than dist/.
# Usage: build-msi.sh [FOLDER [VERSION]]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" wixl python3-olefile
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$("$root/release/source-date.sh")}
own_version=$("$root/release/version.sh")
folder=${1:-$root/build-windows/package/murvo-$own_version-windows-x64}
version=${2:-$own_version}
dist=${MURVO_DIST:-$root/dist}
name=murvo-$version-windows-x64
python=/usr/bin/python3
[ -x "$python" ] || python=python3

[[ "$version" =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || { echo "build-msi: version '$version' is not X.Y.Z" >&2; exit 1; }
[ -f "$folder/murvo.exe" ] || { echo "build-msi: no murvo.exe in $folder (scripts/build-windows.sh makes it)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/files"
# The files as they are, dated by the commit: the cabinet keeps each
# file's time.
files=()
while read -r file; do
    # Names go into XML and into Windows' folders as they are.
    if [[ ! "$file" =~ ^[A-Za-z0-9][A-Za-z0-9._-]*$ ]] || [ ! -f "$folder/$file" ]; then
        echo "build-msi: $folder/$file: only plain files with plain names can be packed" >&2
        exit 1
    fi
    cp "$folder/$file" "$work/files/$file"
    files+=("$file")
done < <(cd "$folder" && find . -mindepth 1 -maxdepth 1 | sed 's|^\./||' | LC_ALL=C sort)
touch -d "@$SOURCE_DATE_EPOCH" "$work/files"/*

{
    echo '<Include>'
    for file in "${files[@]}"; do
        echo "  <File Id=\"file_${file//[.-]/_}\" Name=\"$file\" Source=\"files/$file\" />"
    done
    echo '</Include>'
} >"$work/files.wxi"
cp "$root/packaging/windows/murvo.wxs" "$work/murvo.wxs"
cp "$root/platform/win32/window_icon.ico" "$work/murvo.ico"

# Name-based codes under the upgrade code: each version is a product of its
# own, and each different package a package of its own.
upgrade_code=$(sed -n 's/.*UpgradeCode="\([0-9A-F-]*\)".*/\1/p' "$work/murvo.wxs")
inputs=$(cd "$work" && sha256sum murvo.wxs murvo.ico files/* | sha256sum | cut -c1-64)
code() {
    "$python" -c 'import sys, uuid; print(str(uuid.uuid5(uuid.UUID(sys.argv[1]), sys.argv[2])).upper())' \
        "$upgrade_code" "$1"
}
product_code=$(code "murvo $version")
size=$(( ($(cat "$work/files"/* | wc -c) + 1023) / 1024 ))
package_code=$(code "murvo $version $inputs")

(cd "$work" && wixl --arch x64 -D Version="$version" -D ProductCode="$product_code" \
    -D PackageCode="$package_code" -D Size="$size" -D Icon=murvo.ico -D Files=files.wxi -o "$name.msi" murvo.wxs)
# wixl writes a random package code and the time of day: both replaced.
"$python" "$root/release/msi-summary.py" "$work/$name.msi" "$package_code" "$SOURCE_DATE_EPOCH"
"$root/release/sign-windows.sh" "$work/$name.msi"

mkdir -p "$dist"
mv -f "$work/$name.msi" "$dist/$name.msi"
echo "$dist/$name.msi"
