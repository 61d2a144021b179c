#!/usr/bin/env bash
# A display without GL (an X server without GLX): the window can be made but
# no pixel format meets the request, which the program says at that step,
# then ends with 0. The server must be started without GLX
# (MURVO_XVFB_ARGS="-extension GLX" tests/with_display.sh ...).
# Usage: pixel_format_e2e.sh MURVO BOX_PROBE ASSETS CASE
set -u
MURVO=$1 BOX_PROBE=$2 ASSETS=$3
source "$(dirname "$0")/lib.sh"

case_no_glx() {
    if xdpyinfo 2>/dev/null | grep -q GLX; then
        fail "no GLX: the display offers GLX; start it without"
        return
    fi
    start_demo
    dismiss_box "ERROR" "no GLX"
    expect_exit_zero "no GLX"
    local shown
    shown=$(boxes_shown)
    [ "$shown" = "ERROR: Can't Find A Suitable PixelFormat." ] || fail "no GLX: boxes were [$shown]"
    expect_session_gone "no GLX"
}

run_case "$4"
