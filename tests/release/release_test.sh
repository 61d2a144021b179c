#!/usr/bin/env bash
# release/release.sh with stand-ins for the five builds, each a script
# that prints what it made on its last line, or fails. A release with one
# target failing (exit status, or a name of nothing) exits non-zero, names
# that target and leaves dist/ byte for byte as it was; a release that
# succeeds leaves the six files, and made again from the same trees (their
# times changed, their modes too) leaves the same bytes; one killed as it
# moves its files into dist/ leaves a whole release there. With a signing
# key named, SHA256SUMS.asc is its signature.
# Usage: release_test.sh SOURCE_DIR
set -u
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
version=$("$source_dir/release/version.sh")
export SOURCE_DATE_EPOCH=1700000000

# What the builds "made".
mkdir -p "$work/made/page"
echo deb >"$work/made/murvo_${version}_amd64.deb"
echo arm >"$work/made/murvo_${version}_arm64.deb"
echo exe >"$work/made/murvo-$version-windows-x64.zip"
echo msi >"$work/made/murvo-$version-windows-x64.msi"
printf '<html>\n' >"$work/made/page/index.html"
printf 'wasm' >"$work/made/page/murvo.wasm"

# A stand-in build: $1 is its name, $2 what it prints last, $3 its status.
stand_in() {
    printf '#!/bin/sh\necho building >&2\necho %s\necho %s\nexit %s\n' "'noise'" "'$2'" "$3" >"$work/$1"
    chmod +x "$work/$1"
}
# Runs release.sh into $work/dist with the stand-ins; its standard error in $work/err.
release() {
    MURVO_DIST=$work/dist MURVO_BUILD_DEB=$work/deb MURVO_BUILD_ARM64=$work/arm64 MURVO_BUILD_WINDOWS=$work/windows \
        MURVO_BUILD_MSI=$work/msi MURVO_BUILD_WEB=$work/web "$source_dir/release/release.sh" >/dev/null 2>"$work/err"
}
# Every file of dist/ with its checksum.
snapshot() {
    (cd "$work/dist" && find . -type f -printf '%p %m\n' | sort && find . -type f -exec sha256sum {} + | sort)
}
succeeding() {
    stand_in deb "$work/made/murvo_${version}_amd64.deb" 0
    stand_in arm64 "$work/made/murvo_${version}_arm64.deb" 0
    stand_in windows "$work/made/murvo-$version-windows-x64.zip" 0
    stand_in msi "$work/made/murvo-$version-windows-x64.msi" 0
    stand_in web "$work/made/page" 0
}

succeeding
release || fail "a release with every build succeeding failed: $(cat "$work/err")"
expected="murvo-$version-web.zip murvo-$version-windows-x64.zip murvo-$version-windows-x64.msi murvo_${version}_amd64.deb murvo_${version}_arm64.deb SHA256SUMS"
[ "$(cd "$work/dist" && ls | sort | paste -sd ' ')" = "$(tr ' ' '\n' <<<"$expected" | sort | paste -sd ' ')" ] ||
    fail "dist/ holds $(ls "$work/dist" | paste -sd ' '), not $expected"
(cd "$work/dist" && sha256sum --check --quiet SHA256SUMS) || fail "SHA256SUMS does not verify"

# The same trees packed again, their files touched and their modes changed.
first=$(snapshot)
touch -d '2001-01-01' "$work/made/page/index.html"
chmod 600 "$work/made/page/murvo.wasm"
release || fail "the second release failed: $(cat "$work/err")"
[ "$(snapshot)" = "$first" ] || fail "packing the same trees again gave other files: $(diff <(echo "$first") <(snapshot))"

# target failing | its stand-in's last line | its status | the name release.sh gives it
cases=(
    "deb|$work/made/murvo_${version}_amd64.deb|1|Linux package"
    "arm64|$work/made/murvo_${version}_arm64.deb|1|Linux arm64 package"
    "windows|$work/made/murvo-$version-windows-x64.zip|2|Windows"
    "windows|$work/made/nothing.zip|0|Windows"
    "msi|$work/made/murvo-$version-windows-x64.msi|1|Windows installer"
    "web|$work/made/page|1|page"
)
for row in "${cases[@]}"; do
    IFS='|' read -r target last status name <<<"$row"
    succeeding
    stand_in "$target" "$last" "$status"
    if release; then
        fail "$target failing ($last, status $status): release.sh succeeded"
    fi
    grep -q "the $name build failed" "$work/err" || fail "$target failing: not named: $(cat "$work/err")"
    [ "$(snapshot)" = "$first" ] || fail "$target failing: dist/ changed: $(diff <(echo "$first") <(snapshot))"
done
# Killed at its last step, as it moves files into dist/ (after the first
# move that touches it, made by the real command): dist/ holds the previous
# release or the new one, whole, its SHA256SUMS matching. The moves are
# caught by stand-ins for mv and python3 (replace-folder.py's) on PATH.
mkdir -p "$work/bin"
for command in mv python3; do
    cat >"$work/bin/$command" <<STANDIN
#!/bin/bash
real=\$(PATH=$PATH command -v $command)
"\$real" "\$@"
status=\$?
for argument in "\$@"; do
    case \$argument in "$work/dist" | "$work/dist/"*) kill -KILL \$PPID ;; esac
done
exit \$status
STANDIN
    chmod +x "$work/bin/$command"
done
succeeding
cp -r "$work/made" "$work/made-before"
for file in "$work"/made/*.* "$work/made/page/index.html"; do echo next >>"$file"; done
(PATH=$work/bin:$PATH release) 2>/dev/null && fail "the release killed as it filled dist/ succeeded"
now=$(snapshot)
if [ "$now" != "$first" ]; then
    (cd "$work/dist" && sha256sum --check --quiet SHA256SUMS) || fail "killed as it filled dist/: SHA256SUMS does not match"
    [ "$(cd "$work/dist" && ls | paste -sd ' ')" = "$(cd "$work/dist" && { awk '{ print $2 }' SHA256SUMS; echo SHA256SUMS; } | sort | paste -sd ' ')" ] ||
        fail "killed as it filled dist/: it holds $(ls "$work/dist" | paste -sd ' ')"
fi
rm -rf "$work/made" "$work"/.dist.making.*
mv "$work/made-before" "$work/made"
succeeding
release || fail "the release after the one killed failed: $(cat "$work/err")"

# Signed with a throwaway key in a scratch keyring: the signature verifies,
# and no longer once one byte of SHA256SUMS has changed. A key that is not
# there fails the release; a release without a key leaves no old signature.
export GNUPGHOME=$work/gnupg
mkdir -m 700 "$GNUPGHOME"
trap 'gpgconf --kill all; rm -rf "$work"' EXIT
gpg --batch --quiet --passphrase '' --quick-gen-key "Release Test <release@example.org>" ed25519 sign never 2>/dev/null
succeeding
MURVO_SIGNING_KEY=release@example.org release || fail "the signed release failed: $(cat "$work/err")"
gpg --batch --verify "$work/dist/SHA256SUMS.asc" "$work/dist/SHA256SUMS" 2>/dev/null ||
    fail "SHA256SUMS.asc does not verify SHA256SUMS"
cp "$work/dist/SHA256SUMS" "$work/sums"
printf '\x01' | dd of="$work/sums" bs=1 seek=10 conv=notrunc 2>/dev/null
if gpg --batch --verify "$work/dist/SHA256SUMS.asc" "$work/sums" 2>/dev/null; then
    fail "SHA256SUMS.asc verifies SHA256SUMS with one byte changed"
fi
signed=$(snapshot)
MURVO_SIGNING_KEY=nobody@example.org release && fail "a release signed with a key that is not there succeeded"
grep -q "signing with nobody@example.org failed" "$work/err" || fail "the missing key is not named: $(cat "$work/err")"
[ "$(snapshot)" = "$signed" ] || fail "a release that failed to sign changed dist/"
release || fail "the release after the signed one failed: $(cat "$work/err")"
[ -e "$work/dist/SHA256SUMS.asc" ] && fail "a release without a key left the old SHA256SUMS.asc"
[ "$failures" = 0 ] && echo "passed"
