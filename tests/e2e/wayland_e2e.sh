#!/usr/bin/env bash
# The program as a native Wayland client of weston, nested in the virtual X
# server at scale 2 (its output a 2000 x 1600 X window: the server must be
# larger, MURVO_XVFB_ARGS="-screen 0 2200x1800x24"): chosen over X11 without
# being asked; its first frame drawn at the drawable's 1600 x 1200 (the
# viewport probe notes the view set before the first frame); at rest, the
# picture it shows is the X11 build's resting picture at twice the size,
# under a title bar (libdecor's plugin); SPACE held through the compositor
# throws; ESCAPE ends it with 0. Exits 77 (skipped) where weston is not
# installed.
# Usage: wayland_e2e.sh MURVO VIEWPORT_PROBE ASSETS
set -u
MURVO=$1 PROBE=$2 ASSETS=$3
command -v weston >/dev/null || { echo "skipped: weston is not installed (scripts/setup.sh weston)"; exit 77; }
source "$(dirname "$0")/lib.sh"
boxes=$TMPDIR_E2E/boxes

# The X11 build's resting picture, 800 x 600, from this server.
SDL_VIDEODRIVER=x11 start_demo_window "X11" || finish
wait_picture_stable "X11" "$TMPDIR_E2E/x11.ppm" 30
stop_demo

export XDG_RUNTIME_DIR=$TMPDIR_E2E/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
weston --backend=x11-backend.so --scale=2 --width=1000 --height=800 --socket=murvo-test --idle-time=0 \
    >"$TMPDIR_E2E/weston.log" 2>&1 &
compositor=$!
poll 10 test -S "$XDG_RUNTIME_DIR/murvo-test" || fail "weston did not start: $(cat "$TMPDIR_E2E/weston.log")"
xdotool mousemove 2150 1750
log=$TMPDIR_E2E/viewports
(cd "$ASSETS" && WAYLAND_DISPLAY=murvo-test MURVO_VIEWPORT_LOG="$log" LD_PRELOAD="$PROBE" \
    exec env -u SDL_VIDEODRIVER "$MURVO") 2>"$TMPDIR_E2E/stderr" &
demo=$!
first_clear() { grep -q '^clear' "$log" 2>/dev/null || program_gone; }
poll 20 first_clear
first=$(sed -n '/^clear/q; /^viewport/p' "$log" 2>/dev/null | tail -n 1)
[ "$first" = "viewport 0 0 1600 1200" ] ||
    fail "the first frame's view is '${first:-none}', not the drawable's 1600 x 1200; the program said: $(cat "$TMPDIR_E2E/stderr")"

# Screenshots are of weston's output, its X window.
# (xdotool's search does not find it by its name; xwininfo does.)
output_window() {
    local id
    id=$(xwininfo -name "Weston Compositor - screen0" 2>/dev/null | awk '/Window id:/ {print $4}')
    [ -n "$id" ] && echo "$id"
}
window=$(poll 10 output_window) || fail "no window of weston's output"
[ -n "$window" ] || { fail "no window of weston's output"; finish; }
rest=$TMPDIR_E2E/wayland.ppm
# Drawn in software at four times the X11 window's pixels, the throw takes
# longer in real time here: up to 20 s on a busy machine.
wait_picture_stable "Wayland" "$rest" 90

# The X11 picture at twice its size is found in the output, at an eighth of
# the size both (a search over the whole picture would take minutes): the
# window is drawn whole, at the drawable's size.
convert "$TMPDIR_E2E/x11.ppm" -resize 200x150! "$TMPDIR_E2E/x11-small.ppm"
convert "$rest" -resize 250x200! "$TMPDIR_E2E/wayland-small.ppm"
found=$(compare -metric RMSE -subimage-search "$TMPDIR_E2E/wayland-small.ppm" "$TMPDIR_E2E/x11-small.ppm" null: 2>&1)
error=$(sed -n 's/.*(\([0-9.e-]*\)).*/\1/p' <<<"$found")
at=$(sed -n 's/.* @ \([0-9]*\),\([0-9]*\).*/\1 \2/p' <<<"$found")
echo "Wayland: the X11 resting picture found at ${at:-nowhere} (an eighth), RMSE ${error:-none}" >&2
awk -v e="${error:-1}" 'BEGIN { exit !(e < 0.08) }' ||
    fail "the resting picture is not the X11 one at twice the size: $found"

# The title bar: the band just above the picture is dark, with the title's
# light letters in it (weston's own background there would be neither).
if [ -n "$at" ]; then
    read -r x y <<<"$at"
    band=$(convert "$rest" -crop "1600x32+$((x * 8))+$((y * 8 - 36))" +repage -colorspace Gray \
        \( +clone -threshold 20% -negate -format '%[fx:mean] ' -write info: +delete \) \
        -threshold 80% -format '%[fx:mean]' info:)
    read -r dark light <<<"$band"
    echo "Wayland: above the picture ${dark} dark, ${light} light" >&2
    awk -v d="$dark" -v l="$light" 'BEGIN { exit !(d > 0.7 && l > 0.02) }' ||
        fail "no title bar above the window's picture (dark $dark, light $light)"
fi

# Keys through the compositor, which gives the keyboard to the window it
# has just shown: weston's own window takes the X server's keyboard (the X11
# run's window, gone, left it nowhere), then SPACE held and let go throws
# the dice, and ESCAPE ends the program. The pointer stays out of the
# output, whose pictures would show it.
xdotool windowfocus --sync "$window" || fail "xdotool could not focus weston's window"
xdotool keydown space && sleep 0.5 && xdotool keyup space || fail "xdotool could not press SPACE"
sleep 0.4
shot "$TMPDIR_E2E/thrown.ppm"
same_picture "$rest" "$TMPDIR_E2E/thrown.ppm" && fail "SPACE through the compositor: the picture 400 ms later is the resting one"
# The loop samples held keys once a frame: ESCAPE is held until the end.
xdotool keydown Escape || fail "xdotool could not press ESCAPE"
wait_exit 10
xdotool keyup Escape
[ "$exit_code" = 0 ] || fail "ESCAPE through the compositor: exit $exit_code"
kill "$compositor"
wait "$compositor" 2>/dev/null
finish
