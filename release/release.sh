#!/usr/bin/env bash
# Builds every target from this tree and writes the release into dist/:
#   murvo_VERSION_amd64.deb         the Linux package (build-deb.sh)
#   murvo_VERSION_arm64.deb         the same for 64-bit ARM (build-deb.sh arm64)
#   murvo-VERSION-windows-x64.zip   the Windows program (build-windows.sh)
#   murvo-VERSION-windows-x64.msi   its per-user installer (build-msi.sh)
#   murvo-VERSION-web.zip           the page for any static host (build-web.sh)
#   SHA256SUMS                      the files' checksums
#   SHA256SUMS.asc                  their signature, when MURVO_SIGNING_KEY
#                                   names a GnuPG key
# then prints their paths and sizes. Each zip unpacks into one folder named
# like it. The build folders build/, build-arm64/, build-windows/ and
# build-web/ are reused when they are there (the test command makes them
# all) and made when not. On a fresh Debian machine, as root, it installs what is missing.
#
# Everything is made in a folder beside dist/ (on its file system), which
# takes dist/'s place in one rename only when every file is there
# (replace-folder.py): dist/ holds at every moment the previous release or
# the new one, whole, whatever stops the release (a failed build, named, a
# full disk, an interrupt). dist/ holds the release alone: anything else in
# it goes with the previous release.
#
# Every file is dated by the last commit (SOURCE_DATE_EPOCH), so a release
# of one commit is the same, byte for byte, wherever and whenever it is made.
#
# murvo.exe and the MSI are signed when MURVO_WINDOWS_CERT and
# MURVO_WINDOWS_KEY are set (release/sign-windows.sh).
#
# MURVO_DIST names another folder than dist/; MURVO_BUILD_DEB,
# MURVO_BUILD_ARM64, MURVO_BUILD_WINDOWS, MURVO_BUILD_MSI and MURVO_BUILD_WEB another
# command for a target (each prints what it made on its last line).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dist=${MURVO_DIST:-$root/dist}
version=$("$root/release/version.sh")
if [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
    echo "release: dated $SOURCE_DATE_EPOCH ($(date -u -d "@$SOURCE_DATE_EPOCH" '+%Y-%m-%d %H:%M:%S UTC')), SOURCE_DATE_EPOCH as given" >&2
else
    SOURCE_DATE_EPOCH=$("$root/release/source-date.sh")
fi
export SOURCE_DATE_EPOCH

mkdir -p "$(dirname "$dist")"
work=$(mktemp -d "$(dirname "$dist")/.$(basename "$dist").making.XXXXXX")
trap 'rm -rf "$work"' EXIT
# The release's files; made with the umask, as dist/ was.
stage=$work/release
mkdir "$stage"
files=()

# Runs target $1's command (the rest), which prints the path of what it
# made on its last line, and prints that path; says which target failed.
build() {
    local target=$1 made
    shift
    if ! made=$(MURVO_DIST=$work/built "$@" | tail -n1) || [ ! -e "$made" ]; then
        echo "release: the $target build failed; $dist is left as it was" >&2
        return 1
    fi
    echo "$made"
}

deb=$(build "Linux package" "${MURVO_BUILD_DEB:-$root/release/build-deb.sh}")
cp "$deb" "$stage/"
files+=("$(basename "$deb")")

if [ -n "${MURVO_BUILD_ARM64:-}" ]; then
    arm64=$(build "Linux arm64 package" "$MURVO_BUILD_ARM64")
else
    arm64=$(build "Linux arm64 package" "$root/release/build-deb.sh" arm64)
fi
cp "$arm64" "$stage/"
files+=("$(basename "$arm64")")

windows=$(build Windows "${MURVO_BUILD_WINDOWS:-$root/scripts/build-windows.sh}")
cp "$windows" "$stage/"
files+=("$(basename "$windows")")
# The installer, from the folder the Windows build packed into its zip.
msi=$(build "Windows installer" "${MURVO_BUILD_MSI:-$root/release/build-msi.sh}")
cp "$msi" "$stage/"
files+=("$(basename "$msi")")
[ -n "${MURVO_WINDOWS_CERT:-}${MURVO_WINDOWS_KEY:-}" ] ||
    echo "release: MURVO_WINDOWS_CERT and MURVO_WINDOWS_KEY are not set: murvo.exe and the MSI are not signed" >&2

# The page's folder as build-web.sh leaves it, with a note on serving it.
page=$(build page "${MURVO_BUILD_WEB:-$root/scripts/build-web.sh}")
web=murvo-$version-web
cp -r "$page" "$work/$web"
sed "s/@VERSION@/$version/" "$root/packaging/web/README.txt.in" >"$work/$web/README.txt"
"$root/release/zip-tree.py" "$stage/$web.zip" "$work/$web" "$web"
files+=("$web.zip")

(cd "$stage" && sha256sum "${files[@]}" >SHA256SUMS)
files+=(SHA256SUMS)

# Signed by the key MURVO_SIGNING_KEY names (a key id, fingerprint or
# address in the user's GnuPG keyring), when it names one.
if [ -n "${MURVO_SIGNING_KEY:-}" ]; then
    gpg --batch --yes --local-user "$MURVO_SIGNING_KEY" --armor --detach-sign \
        --output "$stage/SHA256SUMS.asc" "$stage/SHA256SUMS" || {
        echo "release: signing with $MURVO_SIGNING_KEY failed; $dist is left as it was" >&2
        exit 1
    }
    files+=(SHA256SUMS.asc)
fi

"$root/release/replace-folder.py" "$stage" "$dist"
for file in "${files[@]}"; do
    printf '%9s  %s\n' "$(stat -c %s "$dist/$file")" "$dist/$file"
done
