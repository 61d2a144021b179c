#!/usr/bin/env bash
# murvo.exe under Wine on a virtual X server, driven from outside as a user
# would, one case a run: its window and ESCAPE, a close request, broken
# textures with their boxes, the picture at rest against the Linux build's,
# the spacing of presented frames, and the cases of rest_cases.sh. Needs a
# Linux build folder for the reference program and the X helpers
# (send_close, the present probe).
# Boxes: a Wine message box is an X window named by its caption; its text is
# read from Wine's "msgbox" trace, which logs it as the box opens.
# Frames: the present probe notes the time of every image put to the X
# server; under Mesa's software GL each presented frame is one.
# Usage: exe_e2e.sh MURVO_EXE LINUX_BUILD ASSETS WINE_PREFIX CASE
set -u
MURVO_EXE=$1 LINUX_BUILD=$2 ASSETS=$3 PREFIX=$4
# The shared helpers' program is the Linux build, the reference.
MURVO=$LINUX_BUILD/murvo
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../e2e/lib.sh"
source "$here/../e2e/rest_cases.sh"
send_close=$LINUX_BUILD/send_close
probe=$LINUX_BUILD/tests/e2e/libpresent_probe.so

for needed in "$MURVO_EXE" "$MURVO" "$send_close" "$probe"; do
    [ -e "$needed" ] || { echo "exe_e2e: $needed is missing" >&2; exit 1; }
done
"$here/wine_prefix.sh" "$PREFIX" || exit 1
export WINEPREFIX=$PREFIX
wine=/usr/lib/wine/wine64 wineserver=/usr/lib/wine/wineserver
[ -x "$wine" ] || wine=wine
[ -x "$wineserver" ] || wineserver=wineserver
# A Wine session started without a display cannot open windows: wait for any
# running one to end, so that the program starts one on this display.
"$wineserver" -w

# Starts murvo.exe in folder $1 (default: the assets folder) with the probe
# and the box trace; sets $demo.
start_exe() {
    : >"$TMPDIR_E2E/presents"
    (cd "${1:-$ASSETS}" && MURVO_PRESENT_LOG="$TMPDIR_E2E/presents" LD_PRELOAD="$probe" WINEDEBUG=+msgbox \
        exec "$wine" "$MURVO_EXE") >/dev/null 2>"$TMPDIR_E2E/wine.log" &
    demo=$!
}

# Starts murvo.exe and waits for its window; sets $window. Fails case $1
# when no window titled exactly as it should be appears.
start_exe_window() {
    start_exe
    if ! window=$(find_window "$title"); then
        fail "$1: no window titled exactly '$title'; Wine said: $(tail -n 5 "$TMPDIR_E2E/wine.log")"
        stop_demo
        return 1
    fi
}

# Wine takes a while to start a session, and about 2 s to destroy a window
# without a window manager.
find_window() {
    poll 60 viewable_window "$1"
}

# For the cases of rest_cases.sh.
SEND_CLOSE=$send_close
start_rest_window() {
    start_exe_window "$1"
}

# Wine runs the program in the process it started, renamed for the program.
program_pid() {
    echo "$demo"
}

expect_exit_zero() {
    wait_exit 20
    [ "$exit_code" = 0 ] || fail "$1: exit $exit_code"
}

# Nothing of the session stays behind a program that had to be killed.
stop_demo() {
    kill -9 "$demo" 2>/dev/null
    wait "$demo" 2>/dev/null
    "$wineserver" -k 2>/dev/null
}

# The texts of the boxes opened so far, one a line, as Wine's trace writes them.
box_texts() {
    sed -n 's/.*trace:msgbox:MSGBOX_OnInit L"\(.*\)"$/\1/p' "$TMPDIR_E2E/wine.log"
}

# Case $1: waits for the box captioned $2, checks that the boxes so far
# showed the texts $3 (one a line), and presses its OK button.
expect_box() {
    local box shown
    if ! box=$(find_window "$2"); then
        fail "$1: no box captioned '$2' (texts so far: $(box_texts | paste -sd '|'))"
        return 1
    fi
    shown=$(box_texts)
    [ "$shown" = "$3" ] || fail "$1: box '$2' with texts so far [$shown], expected [$3]"
    xdotool windowfocus --sync "$box" 2>/dev/null || true
    xdotool key Return || fail "$1: xdotool could not press Return"
}

expect_no_box() {
    [ -z "$(box_texts)" ] || fail "$1: boxes shown: $(box_texts | paste -sd '|')"
}

case_window_and_escape() {
    start_exe_window "ESCAPE" || return
    local size
    size=$(window_size)
    [ "$size" = 800x600 ] || fail "client area is $size, not 800x600"
    quit_with_keys "ESCAPE" Escape
    expect_no_box "ESCAPE"
}

case_close_request() {
    start_exe_window "close request" || return
    "$send_close" "$window" || fail "close request: send_close failed"
    expect_exit_zero "close request"
    expect_no_box "close request"
}

# Same physics and the same GL as the Linux build: the dice come to rest in
# the same place, and only the odd edge pixel may differ.
case_picture_at_rest() {
    local linux=$TMPDIR_E2E/linux.ppm windows=$TMPDIR_E2E/windows.ppm
    start_demo_window "Linux reference" || return
    wait_picture_stable "Linux reference" "$linux" 30 || return
    quit_with_keys "Linux reference" Escape
    start_exe_window "picture" || return
    wait_picture_stable "picture" "$windows" 30 || return
    local differ
    differ=$(compare -metric AE -fuzz 2% "$linux" "$windows" null: 2>&1)
    echo "picture at rest: $differ of 480000 pixels differ from the Linux build's" >&2
    [ "${differ:-480000}" -le 500 ] 2>/dev/null || fail "picture: $differ pixels differ from the Linux build's"
    quit_with_keys "picture" Escape
}

# The times of the presented frames so far, one a line (puts smaller than a
# frame are the window system's own).
frame_times() {
    awk '$2 >= 800 && $3 >= 600 { print $1 }' "$TMPDIR_E2E/presents"
}

frames_presented() {
    [ "$(frame_times | wc -l)" -ge "$1" ]
}

# The value at quantile $1 of the sorted periods.
quantile() {
    awk -v q="$1" '{ v[NR] = $1 } END { i = int(q * NR + 0.5); print v[i < 1 ? 1 : i] }' "$TMPDIR_E2E/periods"
}

# The periods between 150 frames after start-up's first ten, while the test
# does nothing else. A 23 ms wait on a coarse tick lasts about 31 ms, or is
# cut short when the tick steps early. A busy machine only makes frames
# later: the median may grow there, but the tenth percentile stays at 23 ms.
case_frame_spacing() {
    start_exe_window "frames" || return
    poll 30 frames_presented 161 || fail "frames: only $(frame_times | wc -l) frames presented"
    frame_times | sed -n '11,161p' | awk 'NR > 1 { printf "%.3f\n", ($1 - last) / 1e6 } { last = $1 }' |
        sort -n >"$TMPDIR_E2E/periods"
    local count shortest low
    count=$(wc -l <"$TMPDIR_E2E/periods")
    shortest=$(quantile 0)
    low=$(quantile 0.1)
    echo "frames: $count periods (ms): shortest $shortest, 10% $low, 25% $(quantile 0.25)," \
        "median $(quantile 0.5), 90% $(quantile 0.9), longest $(quantile 1)" >&2
    if [ "$count" -eq 150 ]; then
        awk -v p="$low" 'BEGIN { exit !(p <= 24.0) }' || fail "frames: tenth percentile $low ms"
        awk -v s="$shortest" 'BEGIN { exit !(s >= 22.0) }' || fail "frames: a period of $shortest ms"
    fi
    quit_with_keys "frames" Escape
}

# The display at 144 DPI (150 %), set in a prefix of the case's own: the
# program, aware of the DPI, opens an 800 x 600 client area scaled to
# 1200 x 900, and its resting picture fills it: the Linux build's at
# 800 x 600 drawn larger, but for edges and texels.
case_dpi_144() {
    local linux=$TMPDIR_E2E/linux.ppm windows=$TMPDIR_E2E/windows.ppm
    start_demo_window "Linux reference" || return
    wait_picture_stable "Linux reference" "$linux" 30 || return
    quit_with_keys "Linux reference" Escape
    export WINEPREFIX=$PREFIX-dpi144
    "$here/wine_prefix.sh" "$WINEPREFIX" || { fail "144 DPI: no Wine prefix"; return; }
    "$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f >/dev/null 2>&1 ||
        fail "144 DPI: the prefix's DPI could not be set"
    "$wineserver" -w
    start_exe_window "144 DPI" || return
    poll 5 window_is 1200x900 || fail "144 DPI: the client area is $(window_size), not 1200x900"
    if wait_picture_stable "144 DPI" "$windows" 30; then
        convert "$linux" -resize 1200x900 "$TMPDIR_E2E/scaled.ppm"
        local error
        error=$(compare -metric RMSE "$TMPDIR_E2E/scaled.ppm" "$windows" null: 2>&1 | sed -n 's/.*(\(.*\)).*/\1/p')
        echo "144 DPI: RMSE against the Linux picture scaled up $error" >&2
        awk -v e="${error:-1}" 'BEGIN { exit !(e < 0.08) }' ||
            fail "144 DPI: the picture is not the 800 x 600 one drawn larger (RMSE ${error:-none})"
    fi
    quit_with_keys "144 DPI" Escape
}

# "3.bmp" broken by $1 (missing or truncated); the loader's box text $2 if
# there is one, then the start-up failure box; exit 0.
start_up_case() {
    local folder=$TMPDIR_E2E/assets-$1
    cp -r "$ASSETS" "$folder"
    case $1 in
    missing) rm "$folder/3.bmp" ;;
    truncated) head -c 100 "$ASSETS/3.bmp" >"$folder/3.bmp" ;;
    esac
    start_exe "$folder"
    local expected="Initialization Failed."
    if [ -n "$2" ]; then
        expect_box "$1" Error "$2"
        expected="$2"$'\n'"$expected"
    fi
    expect_box "$1" ERROR "$expected"
    expect_exit_zero "$1"
}

case_start_up_missing() { start_up_case missing ""; }
case_start_up_truncated() { start_up_case truncated "Unknown DIB file format."; }

run_case "$5"
