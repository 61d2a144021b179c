#!/usr/bin/env bash
# scripts/bullet-source.sh with stand-ins for dpkg-query, apt-get and
# dpkg-source: the installed library is a binary rebuild (+b1) from the
# security suite, and the source asked for must be its Source: field's
# package and version, from lists that hold every Debian suite apt knows.
# Usage: bullet_source_test.sh SOURCE_DIR
set -u
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
mkdir -p "$work/bin"
export STAND_IN_LOG=$work/log

cat >"$work/bin/dpkg-query" <<'STAND_IN'
#!/bin/sh
# dpkg-query -W -f FORMAT PACKAGE, or -W -f=FORMAT PACKAGE
format=$3
case "$2" in -f=*) format=${2#-f=} ;; esac
case "$format" in
    '${Status}') printf 'install ok installed' ;;
    '${source:Package}') printf 'bullet' ;;
    '${source:Version}') printf '1:3.24+dfsg-2+deb12u1' ;;
    '${Version}') printf '1:3.24+dfsg-2+deb12u1+b1' ;;
    *) exit 1 ;;
esac
STAND_IN
cat >"$work/bin/apt-get" <<'STAND_IN'
#!/bin/sh
# The suites this machine's apt knows; update keeps the list it was given;
# source "downloads" the description of the package it is asked for.
list=
for argument in "$@"; do
    case "$argument" in Dir::Etc::SourceList=*) list=${argument#*=} ;; esac
done
case " $* " in
*" indextargets "*)
    printf '%s\n' 'http://deb.debian.org/debian/ bookworm main' \
        'http://deb.debian.org/debian-security/ bookworm-security main' \
        'http://deb.debian.org/debian/ bookworm-updates main' ;;
*" update"*) cp "$list" "$STAND_IN_LOG.sources" ;;
*" source "*)
    for argument in "$@"; do last=$argument; done
    echo "$last" >"$STAND_IN_LOG.asked"
    package=${last%%=*} version=${last#*=}
    touch "${package}_${version#*:}.dsc" ;;
esac
STAND_IN
cat >"$work/bin/dpkg-source" <<'STAND_IN'
#!/bin/sh
# dpkg-source --no-check -x DSC DEST
[ -f "$3" ] || { echo "no $3" >&2; exit 1; }
mkdir -p "$4/src" && touch "$4/src/btBulletDynamicsCommon.h"
STAND_IN
chmod +x "$work/bin"/*

printed=$(PATH=$work/bin:$PATH "$source_dir/scripts/bullet-source.sh" "$work/dest" 2>"$work/err") ||
    fail "bullet-source.sh failed: $(cat "$work/err")"
[ "$printed" = "$work/dest/bullet" ] || fail "printed '$printed', not $work/dest/bullet"
[ -f "$work/dest/bullet/src/btBulletDynamicsCommon.h" ] || fail "nothing unpacked into $work/dest/bullet"
asked=$(cat "$STAND_IN_LOG.asked" 2>/dev/null)
[ "$asked" = "bullet=1:3.24+dfsg-2+deb12u1" ] || fail "asked apt for '$asked', not the source's bullet=1:3.24+dfsg-2+deb12u1"
for suite in "bookworm main" "bookworm-security main" "bookworm-updates main"; do
    grep -q "^deb-src .* $suite\$" "$STAND_IN_LOG.sources" 2>/dev/null ||
        fail "the source lists lack $suite: $(cat "$STAND_IN_LOG.sources" 2>/dev/null)"
done
[ "$failures" = 0 ] && echo "passed"
