#!/usr/bin/env bash
# Makes the Wine prefix PREFIX once (about 15 s and 700 MB), safely when
# several tests ask at the same time; does nothing when it is ready.
# Usage: wine_prefix.sh PREFIX
set -eu
prefix=$1
[ -f "$prefix/.ready" ] && exit 0
mkdir -p "$(dirname "$prefix")"
exec 9>"$prefix.lock"
flock 9
[ -f "$prefix/.ready" ] && exit 0
# An interrupted start leaves a prefix that is not ready: start afresh.
rm -rf "$prefix"
export WINEPREFIX=$prefix WINEDEBUG=-all
# Debian's wine64 puts nothing on PATH.
wine=/usr/lib/wine/wine64 wineserver=/usr/lib/wine/wineserver
[ -x "$wine" ] || wine=wine
[ -x "$wineserver" ] || wineserver=wineserver
# No display: nothing asks to install Wine's Mono or Gecko.
env -u DISPLAY WINEDLLOVERRIDES="mscoree,mshtml=" "$wine" wineboot --init >/dev/null 2>&1
"$wineserver" -w
touch "$prefix/.ready"
