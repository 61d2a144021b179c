#!/usr/bin/env bash
# release/build-msi.sh twice from the same inputs, the second time from
# another folder, with another umask and the files' times changed: the
# same bytes. The MSI installs per user; its summary carries the commit's
# date and a package code that changes with the inputs; the product code
# changes with the version and the upgrade code stays.
# Usage: msi_reproducible_test.sh CMAKE WINDOWS_BUILD
set -u
CMAKE=$1 BUILD=$2
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
unset MURVO_WINDOWS_CERT MURVO_WINDOWS_KEY
export SOURCE_DATE_EPOCH=1700000000
version=$("$root/release/version.sh")
name=murvo-$version-windows-x64.msi
"$CMAKE" --install "$BUILD" --prefix "$work/first" --strip >/dev/null || { echo "msi_reproducible_test: cmake --install failed" >&2; exit 1; }

# Builds the MSI of folder $1 into $2, with umask $3 and the rest as
# build-msi.sh's further arguments.
build() {
    local folder=$1 dist=$2 mask=$3
    shift 3
    (umask "$mask" && cd "$work" && MURVO_DIST=$dist "$root/release/build-msi.sh" "$folder" "$@") >/dev/null ||
        fail "build-msi.sh $folder $* failed"
}
# The summary's field $2 of MSI $1.
summary() { msiinfo suminfo "$1" | sed -n "s/^$2: //p"; }
# The property $2 of MSI $1.
property() { msiinfo export "$1" Property | tr -d '\r' | awk -F'\t' -v name="$2" '$1 == name { print $2 }'; }

build "$work/first" "$work/a" 022
cp -r "$work/first" "$work/second"
touch -d 2001-01-01 "$work/second"/*
chmod 600 "$work/second/README.txt"
build "$work/second" "$work/b" 002
if cmp -s "$work/a/$name" "$work/b/$name"; then
    echo "two builds: the same $(stat -c %s "$work/a/$name") bytes, sha256 $(sha256sum <"$work/a/$name" | cut -c1-16)" >&2
else
    fail "two builds of the same inputs differ: $(cmp "$work/a/$name" "$work/b/$name")"
fi

msi=$work/a/$name
created=$(summary "$msi" Created)
[ "$created" = "$(LC_ALL=C date -u -d @1700000000 '+%a %b %e %H:%M:%S %Y')" ] ||
    [ "$created" = "$(LC_ALL=C date -d @1700000000 '+%a %b %e %H:%M:%S %Y')" ] ||
    fail "created $created, not at SOURCE_DATE_EPOCH"
[ "$(summary "$msi" 'Last saved')" = "$created" ] || fail "last saved $(summary "$msi" 'Last saved'), created $created"

# Per user, asking for no administrator: no ALLUSERS property, and the
# summary's source flags (its word count) with 8, no elevation, set.
flags=$(summary "$msi" Source | cut -d' ' -f1)
(( ${flags:-0} & 8 )) || fail "source flags '$flags' ask for elevation"
[ -z "$(property "$msi" ALLUSERS)" ] || fail "ALLUSERS is $(property "$msi" ALLUSERS)"

# What changes with what: one file's content, the version.
echo changed >>"$work/second/README.txt"
build "$work/second" "$work/c" 022
later=$(awk -F. '{ printf "%d.%d.%d", $1, $2, $3 + 1 }' <<<"$version")
build "$work/first" "$work/d" 022 "$later"
changed=$work/c/$name newer=$work/d/murvo-$later-windows-x64.msi
package() { summary "$1" 'Revision number (UUID)'; }
[[ "$(package "$msi")" =~ ^\{[0-9A-F-]{36}\}$ ]] || fail "package code '$(package "$msi")'"
[ "$(package "$msi")" != "$(package "$changed")" ] || fail "a changed file kept the package code $(package "$msi")"
[ "$(property "$msi" ProductCode)" = "$(property "$changed" ProductCode)" ] || fail "a changed file changed the product code"
[ "$(property "$msi" ProductCode)" != "$(property "$newer" ProductCode)" ] || fail "version $later kept the product code"
[ "$(property "$newer" ProductVersion)" = "$later" ] || fail "version $later: product version $(property "$newer" ProductVersion)"
[ "$(property "$msi" UpgradeCode)" = "$(property "$newer" UpgradeCode)" ] || fail "version $later changed the upgrade code"

[ "$failures" = 0 ] && echo "passed"
exit "$((failures > 0))"
