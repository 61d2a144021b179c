#!/usr/bin/env bash
# Runs a Windows program under Wine in the prefix PREFIX, which is made on
# first use. Wine's own messages are off unless WINEDEBUG says otherwise,
# and the program's CR LF line ends become LF. The Windows build's
# cross-compiling emulator for CTest.
# --new-session first waits for the prefix's running Wine session (its
# wineserver) to end, so that the program starts one on its own display: a
# session started without a display cannot open windows.
# Usage: wine_run.sh [--new-session] PREFIX PROGRAM [ARGUMENTS...]
set -u -o pipefail
new_session=0
if [ "$1" = --new-session ]; then
    new_session=1
    shift
fi
prefix=$1
shift
"$(dirname "$0")/wine_prefix.sh" "$prefix" || exit 1
export WINEPREFIX=$prefix WINEDEBUG=${WINEDEBUG:--all}
# Debian's wine64 puts nothing on PATH.
wine=/usr/lib/wine/wine64 wineserver=/usr/lib/wine/wineserver
[ -x "$wine" ] || wine=wine
[ -x "$wineserver" ] || wineserver=wineserver
[ "$new_session" = 0 ] || "$wineserver" -w
# Each stream through a filter of its own, both waited for, so that no last
# line is lost: standard error into the first, standard output past it on
# descriptor 3 into the second.
{ "$wine" "$@" 2>&1 1>&3 3>&- | tr -d '\r' >&2; } 3>&1 | tr -d '\r'
