#!/usr/bin/env bash
# The arm64 program under qemu-aarch64 on a virtual X server, against the
# amd64 build's: its window opens, the dice come to rest in the same
# picture, and ESCAPE ends it with exit code 0. Under emulation Mesa's
# software renderer draws an 800 x 600 frame in about a second, so both
# windows are made small first (a frame then takes about a tenth of a
# second) and the throw comes to rest in under a minute.
# Usage: arm64_e2e.sh ARM64_MURVO LINUX_BUILD ASSETS CASE
set -u
ARM64_MURVO=$1 LINUX_BUILD=$2 ASSETS=$3
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
[ -x "$LINUX_BUILD/murvo" ] || { echo "arm64_e2e: $LINUX_BUILD/murvo is missing" >&2; exit 1; }
# The program the shared helpers start: the arm64 one through the emulator.
arm64=$TMPDIR_E2E/murvo-arm64
printf '#!/bin/sh\nexec qemu-aarch64 "%s" "$@"\n' "$ARM64_MURVO" >"$arm64"
chmod +x "$arm64"
small=256x192

# A frame under emulation takes longer than the helpers' poll: a picture
# counts as settled when it is the same three seconds apart.
settled_picture() {
    mv "$1" "$1.before" 2>/dev/null
    sleep 3
    shot "$1" && [ -e "$1.before" ] && same_picture "$1.before" "$1"
}

# Case $1: starts $MURVO, shrinks its window and leaves the picture at rest in $2.
picture_at_rest_of() {
    start_demo_window "$1" || return
    xdotool windowsize --sync "$window" ${small/x/ } 2>/dev/null || true
    poll 20 window_is "$small" || { fail "$1: the window is $(window_size), not $small"; return 1; }
    rm -f "$2"
    poll 150 settled_picture "$2" || { fail "$1: the picture did not settle within 150 s"; return 1; }
}

case_picture_at_rest() {
    MURVO=$LINUX_BUILD/murvo
    picture_at_rest_of "amd64 reference" "$TMPDIR_E2E/amd64.ppm" || return
    quit_with_keys "amd64 reference" Escape
    MURVO=$arm64
    local start=$SECONDS
    picture_at_rest_of "arm64" "$TMPDIR_E2E/arm64.ppm" || return
    echo "arm64: window and picture at rest after $((SECONDS - start)) s" >&2
    local differ
    differ=$(compare -metric AE -fuzz 2% "$TMPDIR_E2E/amd64.ppm" "$TMPDIR_E2E/arm64.ppm" null: 2>&1)
    echo "picture at rest: $differ of 49152 pixels differ from the amd64 build's" >&2
    [ "${differ:-49152}" -le 50 ] 2>/dev/null || fail "picture: $differ pixels differ from the amd64 build's"
    quit_with_keys "arm64" Escape
}

run_case "$4"
