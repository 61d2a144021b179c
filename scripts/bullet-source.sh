#!/usr/bin/env bash
# Unpacks the source of the Bullet release that Debian ships (the same one
# the Linux build links) into DEST/bullet, for builds of other targets, and
# prints that path. Reads Debian's source archive through apt lists of
# its own in a temporary folder; the machine's apt configuration is left
# alone. Does nothing when DEST/bullet is already there.
# Usage: bullet-source.sh DEST
set -eu
dest=$(mkdir -p "$1" && cd "$1" && pwd)
if [ -f "$dest/bullet/src/btBulletDynamicsCommon.h" ]; then
    echo "$dest/bullet"
    exit 0
fi
command -v dpkg-source >/dev/null || {
    echo "bullet-source: dpkg-source is missing (install dpkg-dev)" >&2
    exit 1
}
# The source the installed library was built from: its Source: field's
# version, which a binary rebuild's suffix (+b1) does not change.
"$(dirname "$0")/setup.sh" libbullet-dev >&2
binary=libbullet-dev:$(dpkg --print-architecture)
package=$(dpkg-query -W -f '${source:Package}' "$binary" 2>/dev/null || true)
version=$(dpkg-query -W -f '${source:Version}' "$binary" 2>/dev/null || true)
[ -n "$package" ] && [ -n "$version" ] || { echo "bullet-source: libbullet-dev is not installed" >&2; exit 1; }

# The source lists of every Debian suite apt knows (the release, its
# updates and security suites), whichever of them the library came from.
apt_dir=$(mktemp -d)
trap 'rm -rf "$apt_dir"' EXIT
mkdir -p "$apt_dir/lists/partial"
apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(COMPONENT)' 'Origin: Debian' 'Target-Of: deb' |
    sort -u | while read -r uri suite component; do
    echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $uri $suite $component"
done >"$apt_dir/sources.list"
[ -s "$apt_dir/sources.list" ] || { echo "bullet-source: apt knows no Debian suite" >&2; exit 1; }
apt_options=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=/dev/null"
             -o "Dir::State::Lists=$apt_dir/lists" -o "APT::Sandbox::User=root")
apt-get "${apt_options[@]}" -qq update
work="$apt_dir/source"
mkdir -p "$work"
(cd "$work" && apt-get "${apt_options[@]}" -qq source --download-only "$package=$version" >/dev/null)
rm -rf "$dest/bullet"
dpkg-source --no-check -x "$work/${package}_${version#*:}.dsc" "$dest/bullet" >/dev/null
echo "$dest/bullet"
