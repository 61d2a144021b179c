#!/usr/bin/env bash
# release/check-reproducible.sh with a signing key set, in a small
# repository of the release tools with stand-ins for the builds (one taking
# a second, so that two signatures would differ in their time): both
# releases are made unsigned, it says so, and finds them identical.
# Usage: reproducible_test.sh SOURCE_DIR
set -u
source_dir=$1
work=$(mktemp -d)
export GNUPGHOME=$work/gnupg
trap 'gpgconf --kill all; rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
export GIT_AUTHOR_NAME=test GIT_AUTHOR_EMAIL=test@example.org GIT_COMMITTER_NAME=test GIT_COMMITTER_EMAIL=test@example.org
unset SOURCE_DATE_EPOCH MURVO_DIST

# The tools, with what release.sh reads, and a setup.sh that installs nothing.
tree=$work/tree
mkdir -p "$tree/scripts" "$tree/packaging/web"
cp -r "$source_dir/release" "$source_dir/CMakeLists.txt" "$source_dir/.gitattributes" "$tree/"
cp "$source_dir/packaging/web/README.txt.in" "$tree/packaging/web/"
printf '#!/bin/sh\nexit 0\n' >"$tree/scripts/setup.sh"
chmod +x "$tree/scripts/setup.sh"
git -C "$tree" init --quiet
git -C "$tree" add -A
git -C "$tree" commit --quiet -m tools

version=$("$source_dir/release/version.sh")
mkdir -p "$work/made/page"
echo deb >"$work/made/murvo_${version}_amd64.deb"
echo arm >"$work/made/murvo_${version}_arm64.deb"
echo exe >"$work/made/murvo-$version-windows-x64.zip"
echo '<html>' >"$work/made/page/index.html"
for target in deb arm64 windows web; do
    case $target in
        deb) made=$work/made/murvo_${version}_amd64.deb ;;
        arm64) made=$work/made/murvo_${version}_arm64.deb ;;
        windows) made=$work/made/murvo-$version-windows-x64.zip ;;
        web) made=$work/made/page ;;
    esac
    printf '#!/bin/sh\n[ %s != deb ] || sleep 1\necho %s\n' "$target" "'$made'" >"$work/$target"
    chmod +x "$work/$target"
done

mkdir -m 700 "$GNUPGHOME"
gpg --batch --quiet --passphrase '' --quick-gen-key "Release Test <release@example.org>" ed25519 sign never 2>/dev/null
MURVO_SIGNING_KEY=release@example.org MURVO_BUILD_DEB=$work/deb MURVO_BUILD_ARM64=$work/arm64 \
    MURVO_BUILD_WINDOWS=$work/windows MURVO_BUILD_WEB=$work/web \
    "$tree/release/check-reproducible.sh" "$work/check" >"$work/out" 2>&1 ||
    fail "check-reproducible failed with a key set: $(cat "$work/out")"
grep -q "both releases are made unsigned" "$work/out" || fail "it does not say that the releases are unsigned: $(cat "$work/out")"
grep -q "both releases identical" "$work/out" || fail "it does not find the releases identical: $(cat "$work/out")"
found=$(find "$work/check" -name SHA256SUMS.asc)
[ -z "$found" ] || fail "a release was signed: $found"
[ "$failures" = 0 ] && echo "passed"
