#!/usr/bin/env bash
# The program as a native Wayland client of weston, nested in the virtual X
# server at scale 2: chosen over X11 without being asked, its first frame
# drawn at the drawable's 1600 x 1200 (the viewport probe notes the view
# set before the first frame), and asked to end, it ends with 0. Exits 77
# (skipped) where weston is not installed.
# Usage: wayland_e2e.sh MURVO VIEWPORT_PROBE ASSETS
set -u
MURVO=$1 PROBE=$2 ASSETS=$3
command -v weston >/dev/null || { echo "skipped: weston is not installed (scripts/setup.sh weston)"; exit 77; }
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
XDG_RUNTIME_DIR=$(mktemp -d)
export XDG_RUNTIME_DIR
trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
weston --backend=x11-backend.so --scale=2 --width=1000 --height=800 --socket=murvo-test --idle-time=0 \
    >"$XDG_RUNTIME_DIR/weston.log" 2>&1 &
compositor=$!
for _ in $(seq 200); do
    [ -S "$XDG_RUNTIME_DIR/murvo-test" ] && break
    sleep 0.05
done
log=$XDG_RUNTIME_DIR/viewports
(cd "$ASSETS" && WAYLAND_DISPLAY=murvo-test MURVO_VIEWPORT_LOG="$log" LD_PRELOAD="$PROBE" \
    exec env -u SDL_VIDEODRIVER "$MURVO") 2>"$XDG_RUNTIME_DIR/stderr" &
demo=$!
for _ in $(seq 400); do
    grep -q '^clear' "$log" 2>/dev/null && break
    kill -0 "$demo" 2>/dev/null || break
    sleep 0.05
done
first=$(sed -n '/^clear/q; /^viewport/p' "$log" 2>/dev/null | tail -n 1)
[ "$first" = "viewport 0 0 1600 1200" ] ||
    fail "the first frame's view is '${first:-none}', not the drawable's 1600 x 1200; the program said: $(cat "$XDG_RUNTIME_DIR/stderr")"
# Keys sent into the nested compositor's window do not reach its client
# here; the system's request to end (SIGTERM) does, through SDL.
kill -TERM "$demo"
code=running
for _ in $(seq 200); do
    if ! kill -0 "$demo" 2>/dev/null; then
        wait "$demo"
        code=$?
        break
    fi
    sleep 0.05
done
[ "$code" = 0 ] || { fail "asked to end: exit $code"; kill -9 "$demo" 2>/dev/null; }
kill "$compositor"
wait "$compositor" 2>/dev/null
if [ "$failures" -eq 0 ]; then
    echo passed
    exit 0
fi
exit 1
