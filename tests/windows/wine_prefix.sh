#!/usr/bin/env bash
# Makes the Wine prefix PREFIX once (about 15 s and 700 MB), safely when
# several tests ask at the same time; does nothing when it is ready. A
# program that crashes there ends at once, its exit status the exception's
# code, with Wine's one-line note of the fault on standard error: no
# debugger starts. Wine's own (winedbg) would show a crash dialog that
# waits for a click, and without it, it ends the program with status 0 as
# often as not, which would pass a crashed test.
# Usage: wine_prefix.sh PREFIX
set -eu
prefix=$1
# The marker names what the prefix was made with; an older one is made again.
ready="$prefix/.ready-no-debugger"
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
# An empty debugger command cannot start, so none does.
env -u DISPLAY "$wine" reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' \
    /v Debugger /t REG_SZ /d '' /f >/dev/null 2>&1
"$wineserver" -w
touch "$ready"
