#!/usr/bin/env bash
# The real program under a virtual X server: its window, the keys that end
# it, the close button, SPACE, the focus lost with SPACE held, a resize, full
# screen, and a start with no display at all.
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

# The root window's size, WIDTHxHEIGHT.
screen_size() {
    xwininfo -root | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'
}

# Where the client area of $window is on the screen, X,Y.
window_position() {
    xwininfo -id "$window" | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4} END {print x "," y}'
}

window_is_at() {
    [ "$(window_size)" = "$1" ] && [ "$(window_position)" = "$2" ]
}

# Case $1: presses and lets go of F11, then waits for the window to be $2
# at $3.
toggle_full_screen() {
    press_keys "$window" F11
    release_keys F11
    poll 5 window_is_at "$2" "$3" || fail "$1: the window is $(window_size) at $(window_position), not $2 at $3"
}

# The dice at rest, then F11: the window covers the screen and the same
# picture is drawn at its size, with the view's taller field (the same
# vertical angle over a narrower aspect: the middle of the 800 x 600 picture
# at 1024/600 scale). No restart: the dice do not fall again, and the
# program goes on. F11 again: the window and the picture as they were.
full_screen() {
    start_demo_window "$1" || return
    local rest=$TMPDIR_E2E/rest.ppm full=$TMPDIR_E2E/full.ppm back=$TMPDIR_E2E/back.ppm screen windowed
    screen=$(screen_size)
    windowed=$(window_position)
    wait_picture_stable "$1" "$rest" 20 || return
    toggle_full_screen "$1" "$screen" 0,0
    # A restart would drop the dice again, and they fall for longer than this.
    wait_picture_stable "$1" "$full" 2
    local width=${screen%x*} height=${screen#*x}
    local scaled_width=$((width * 600 / height))
    convert "$full" -resize "${scaled_width}x600!" "$TMPDIR_E2E/scaled.ppm"
    convert "$rest" -crop "${scaled_width}x600+$(((800 - scaled_width) / 2))+0" +repage "$TMPDIR_E2E/middle.ppm"
    local error
    error=$(compare -metric RMSE "$TMPDIR_E2E/middle.ppm" "$TMPDIR_E2E/scaled.ppm" null: 2>&1 | sed -n 's/.*(\(.*\)).*/\1/p')
    echo "$1: RMSE against the middle of the 800 x 600 picture $error" >&2
    awk -v e="${error:-1}" 'BEGIN { exit !(e < 0.08) }' ||
        fail "$1: the picture at $screen is not the 800 x 600 one drawn larger (RMSE ${error:-none})"
    toggle_full_screen "$1, ended" 800x600 "$windowed"
    wait_picture_stable "$1, ended" "$back" 2
    same_picture "$rest" "$back" ||
        fail "$1, ended: the picture differs by $(pixels_changed "$rest" "$back") pixels from the one before"
    quit_with_keys "$1" Escape
}

# With no window manager, as on this virtual display, nothing answers a
# program that asks for full screen: the program moves the window itself.
case_full_screen() {
    full_screen "full screen"
}

window_manager_running() {
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"
}

# Under a window manager, which frames the window and makes it full screen
# when asked.
case_full_screen_window_manager() {
    openbox >/dev/null 2>&1 &
    local manager=$!
    if poll 10 window_manager_running; then
        full_screen "full screen under a window manager"
    else
        fail "full screen under a window manager: openbox did not start"
    fi
    kill "$manager"
    wait "$manager" 2>/dev/null
}

# A window manager that exited leaves its name on the root window, naming a
# window that is gone: nothing answers a request for full screen, so the
# program moves the window itself, as with none.
case_full_screen_window_manager_gone() {
    openbox >/dev/null 2>&1 &
    local manager=$!
    poll 10 window_manager_running || { fail "full screen after the window manager exited: openbox did not start"; return; }
    kill "$manager"
    wait "$manager" 2>/dev/null
    window_manager_running || { fail "full screen after the window manager exited: the root window's property went with it"; return; }
    full_screen "full screen after the window manager exited"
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
