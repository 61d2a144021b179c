#!/usr/bin/env bash
# Runs a Windows program under Wine in the prefix PREFIX, which is made on
# first use. Wine's own messages are off unless WINEDEBUG says otherwise,
# and the program's CR LF line ends become LF. The Windows build's
# cross-compiling emulator for CTest.
# --new-session first waits for the prefix's running Wine session (its
# wineserver) to end, so that the program starts one on its own display: a
# session started without a display cannot open windows.
# MURVO_WINE and MURVO_WINESERVER name other programs to run in place of
# Wine's (the tests of this script run a fake one).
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
wine=${MURVO_WINE:-$wine} wineserver=${MURVO_WINESERVER:-$wineserver}
[ "$new_session" = 0 ] || "$wineserver" -w
errors=$(mktemp) output=$(mktemp)
trap 'rm -f "$errors" "$output"' EXIT
# Each stream through a filter of its own, both waited for, so that no last
# line is lost: standard error into the first, standard output past it on
# descriptor 3 into the second. Both are kept too, to be read below.
run() {
    { "$wine" "$@" 2>&1 1>&3 3>&- | tr -d '\r' | tee "$errors" >&2; } 3>&1 | tr -d '\r' | tee "$output"
}
run "$@"
status=$?
# A program started just as the session's wineserver ends (a few seconds
# after the last program of the session did) finds its connection reset and
# ends at once with "wine client error", having run nothing of its own. That
# is Wine's race, not the program's fault: it runs once more, and Wine
# starts the next session if none is running by then. A run that printed
# anything has started, and its failure stands, even when Wine's server
# went away later (a second run that passes would hide the first one's
# failures). Only a run that asked for a new session waits again for the
# old one to end; other runs do not, since the tests beside them may keep a
# shared session alive for long.
if [ "$status" != 0 ] && [ ! -s "$output" ] && grep -q '^wine client error' "$errors"; then
    echo "wine_run: Wine lost its server; the program runs once more" >&2
    [ "$new_session" = 0 ] || "$wineserver" -w
    run "$@"
    status=$?
fi
exit "$status"
