#!/usr/bin/env bash
# Makes the Wine prefix PREFIX once (about 15 s and 700 MB), safely when
# several tests ask at the same time; does nothing when it is ready. A
# program that crashes there ends at once with Wine's backtrace on standard
# error: Wine's crash dialog, which would wait for a click, is off.
# Usage: wine_prefix.sh PREFIX
set -eu
prefix=$1
# The marker names what the prefix was made with; an older one is made again.
ready="$prefix/.ready-no-crash-dialog"
[ -f "$ready" ] && exit 0
mkdir -p "$(dirname "$prefix")"
exec 9>"$prefix.lock"
flock 9
[ -f "$ready" ] && exit 0
# An interrupted start leaves a prefix that is not ready: start afresh.
rm -rf "$prefix"
export WINEPREFIX=$prefix WINEDEBUG=-all
# Debian's wine64 puts nothing on PATH.
wine=/usr/lib/wine/wine64 wineserver=/usr/lib/wine/wineserver
[ -x "$wine" ] || wine=wine
[ -x "$wineserver" ] || wineserver=wineserver
# No display: nothing asks to install Wine's Mono or Gecko.
env -u DISPLAY WINEDLLOVERRIDES="mscoree,mshtml=" "$wine" wineboot --init >/dev/null 2>&1
env -u DISPLAY "$wine" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
"$wineserver" -w
touch "$ready"
