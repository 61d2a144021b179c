#!/usr/bin/env bash
# Unpacks the source of the Bullet release that Debian ships (the same one
# the Linux build links) into DEST/bullet, for builds of other targets, and
# prints that path. Reads Debian's source archive through an apt list of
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
version=$(apt-cache show --no-all-versions libbullet-dev | sed -n 's/^Version: //p' | head -n1)
[ -n "$version" ] || { echo "bullet-source: apt knows no libbullet-dev" >&2; exit 1; }
suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")

apt_dir=$(mktemp -d)
trap 'rm -rf "$apt_dir"' EXIT
mkdir -p "$apt_dir/lists/partial"
echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian $suite main" \
    >"$apt_dir/sources.list"
apt_options=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=/dev/null"
             -o "Dir::State::Lists=$apt_dir/lists" -o "APT::Sandbox::User=root")
apt-get "${apt_options[@]}" -qq update
work="$apt_dir/source"
mkdir -p "$work"
(cd "$work" && apt-get "${apt_options[@]}" -qq source --download-only "bullet=$version" >/dev/null)
rm -rf "$dest/bullet"
dpkg-source --no-check -x "$work"/bullet_*.dsc "$dest/bullet" >/dev/null
echo "$dest/bullet"
