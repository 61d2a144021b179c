#!/usr/bin/env bash
# The real program under a virtual X server: its window, the keys that end
# it, the close button, and a start with no display at all.
# Usage: shell_e2e.sh MURVO SEND_CLOSE ASSETS
set -u
MURVO=$1 SEND_CLOSE=$2 ASSETS=$3
source "$(dirname "$0")/lib.sh"

case_window_and_escape() {
    start_demo_window "ESCAPE" || return
    local size
    size=$(xwininfo -id "$window" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')
    [ "$size" = "800x600" ] || fail "client area is $size, not 800x600"
    hold_keys "$window" Escape
    expect_exit_zero "ESCAPE"
}

case_close_request() {
    start_demo_window "close request" || return
    "$SEND_CLOSE" "$window"
    expect_exit_zero "close request"
}

case_escape_with_space_held() {
    start_demo_window "ESCAPE with SPACE held" || return
    hold_keys "$window" space Escape
    expect_exit_zero "ESCAPE with SPACE held"
}

# Pixels that differ between two screenshots of the window.
pixels_changed() {
    compare -metric AE -fuzz 5% "$1" "$2" null: 2>&1 | cut -d' ' -f1
}

shot() {
    import -window root -crop 800x600+0+0 "$1"
}

case_space_holds_the_dice() {
    start_demo_window "SPACE held" || return
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    xdotool keydown space
    sleep 0.5
    shot "$TMPDIR_E2E/held1.png"
    sleep 0.7
    shot "$TMPDIR_E2E/held2.png"
    xdotool keyup space
    sleep 1.5
    shot "$TMPDIR_E2E/fallen.png"
    # Held, every frame shows the world just after a rebuild: the same picture.
    local held fallen
    held=$(pixels_changed "$TMPDIR_E2E/held1.png" "$TMPDIR_E2E/held2.png")
    fallen=$(pixels_changed "$TMPDIR_E2E/held2.png" "$TMPDIR_E2E/fallen.png")
    echo "held: $held pixels changed; released: $fallen" >&2
    [ "${held:-999999}" -lt 200 ] 2>/dev/null || fail "space held: the picture changed by $held pixels"
    [ "${fallen:-0}" -gt 2000 ] 2>/dev/null || fail "space released: the dice did not fall ($fallen pixels changed)"
    hold_keys "$window" Escape
    expect_exit_zero "SPACE held"
}

case_no_display() {
    (cd "$ASSETS" && env -u DISPLAY -u WAYLAND_DISPLAY "$MURVO") 2>"$TMPDIR_E2E/nodisplay" &
    demo=$!
    wait_exit 3
    [ "$exit_code" = 0 ] || fail "no display: exit $exit_code"
    grep -q "ERROR: Failed To Register The Window Class." "$TMPDIR_E2E/nodisplay" ||
        fail "no display: no failure text on standard error: $(cat "$TMPDIR_E2E/nodisplay")"
}

case_window_and_escape
case_close_request
case_escape_with_space_held
case_space_holds_the_dice
case_no_display
finish
