#!/usr/bin/env bash
# The real program under a virtual X server: its window, the keys that end
# it, the close button, SPACE, the focus lost with SPACE held, a resize, and
# a start with no display at all.
# Usage: shell_e2e.sh MURVO SEND_CLOSE ASSETS CASE
set -u
MURVO=$1 SEND_CLOSE=$2 ASSETS=$3
source "$(dirname "$0")/lib.sh"

case_window_and_escape() {
    start_demo_window "ESCAPE" || return
    local size
    size=$(window_size)
    [ "$size" = "800x600" ] || fail "client area is $size, not 800x600"
    quit_with_keys "ESCAPE" Escape
}

case_close_request() {
    start_demo_window "close request" || return
    "$SEND_CLOSE" "$window" || fail "close request: send_close failed"
    expect_exit_zero "close request"
}

case_escape_with_space_held() {
    start_demo_window "ESCAPE with SPACE held" || return
    quit_with_keys "ESCAPE with SPACE held" space Escape
}

# Held, every frame shows the world just after a rebuild: one picture, which
# holds still for as long as SPACE is held, then changes once it is let go.
case_space_holds_the_dice() {
    start_demo_window "SPACE held" || return
    local held=$TMPDIR_E2E/held.ppm
    press_keys "$window" space
    # Unheld, the dice fall and tumble for longer than this.
    if wait_picture_stable "SPACE held" "$held" 3; then
        for _ in 1 2 3; do
            shot "$TMPDIR_E2E/still.ppm" || fail "SPACE held: no screenshot"
            same_picture "$held" "$TMPDIR_E2E/still.ppm" ||
                fail "SPACE held: the picture moved by $(pixels_changed "$held" "$TMPDIR_E2E/still.ppm") pixels"
        done
    fi
    release_keys space
    wait_picture_changed "SPACE released" "$held" "$TMPDIR_E2E/fallen.ppm" 5
    quit_with_keys "SPACE held" Escape
}

# SPACE held, then the focus taken by another window, where SPACE is let
# go: the program never sees the release, yet the dice fall.
case_focus_lost_releases_space() {
    start_demo_window "focus lost" || return
    local held=$TMPDIR_E2E/held.ppm other
    press_keys "$window" space
    if wait_picture_stable "focus lost" "$held" 3; then
        # Beside the demo's window, not over it.
        xmessage -geometry +850+650 -title other "another window" &
        local message=$!
        if other=$(find_window other); then
            xdotool windowfocus --sync "$other" || fail "focus lost: xdotool could not focus the other window"
            release_keys space
            wait_picture_changed "focus lost" "$held" "$TMPDIR_E2E/fallen.ppm" 5
        else
            fail "focus lost: no other window"
            release_keys space
        fi
        kill "$message"
        wait "$message" 2>/dev/null
    else
        release_keys space
    fi
    quit_with_keys "focus lost" Escape
}

# The view follows the window: at half the size, with SPACE held so that
# every frame is the same, the picture is the full-size one at half scale.
case_resize_follows() {
    start_demo_window "resize" || return
    local full=$TMPDIR_E2E/full.ppm half=$TMPDIR_E2E/half.ppm
    press_keys "$window" space
    wait_picture_stable "resize" "$full" 3
    xdotool windowsize --sync "$window" 400 300 || fail "resize: xdotool could not resize the window"
    poll 5 window_is 400x300 || fail "resize: the window is $(window_size), not 400x300"
    wait_picture_stable "resize" "$half" 3
    release_keys space
    convert "$full" -resize 400x300 "$TMPDIR_E2E/scaled.ppm"
    # Drawn at half size and scaled down, edges and texels differ a little;
    # a view left at 800 x 600 shows the lower left quarter of the full picture.
    local error
    error=$(compare -metric RMSE "$TMPDIR_E2E/scaled.ppm" "$half" null: 2>&1 | sed -n 's/.*(\(.*\)).*/\1/p')
    echo "resize: RMSE against the scaled full-size picture $error" >&2
    awk -v e="${error:-1}" 'BEGIN { exit !(e < 0.08) }' ||
        fail "resize: the picture at 400 x 300 is not the full one scaled (RMSE ${error:-none})"
    quit_with_keys "resize" Escape
}

case_no_display() {
    (cd "$ASSETS" && env -u DISPLAY -u WAYLAND_DISPLAY "$MURVO") 2>"$TMPDIR_E2E/nodisplay" &
    demo=$!
    wait_exit 5
    [ "$exit_code" = 0 ] || fail "no display: exit $exit_code"
    grep -q "ERROR: Failed To Register The Window Class." "$TMPDIR_E2E/nodisplay" ||
        fail "no display: no failure text on standard error: $(cat "$TMPDIR_E2E/nodisplay")"
}

run_case "$4"
