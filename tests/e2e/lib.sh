# Helpers for driving the real program under a virtual X server: start it,
# find its window, press keys, take screenshots, and wait for what should
# happen. Every wait polls until its condition holds or its deadline passes,
# and every helper that fails says why through `fail`, which fails the case.
# Sourced by the e2e tests. Needs MURVO (the binary) and ASSETS (the folder
# it runs in).

export LC_ALL=C
title='-=Murvo=- Press SPACE to restart'
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# Runs the command every 0.05 s until it succeeds, for at most $1 seconds;
# false if it never did.
poll() {
    local seconds=$1
    shift
    local deadline=$((SECONDS + seconds))
    while true; do
        "$@" && return 0
        [ "$SECONDS" -ge "$deadline" ] && break
        sleep 0.05
    done
    "$@"
}

# Starts the program in $1 (default: the assets folder) in a session of its
# own, with its message boxes logged to $boxes; sets $demo.
start_demo() {
    : >"$boxes"
    local folder=${1:-$ASSETS}
    (cd "$folder" && MURVO_BOX_LOG="$boxes" LD_PRELOAD="${BOX_PROBE:-}" exec setsid "$MURVO") \
        2>"$TMPDIR_E2E/stderr" &
    demo=$!
}

# Starts the program in $2 (default: the assets folder) and waits for its
# window; sets $window. Fails case $1 and kills the program when no window
# titled exactly as it should be appears.
start_demo_window() {
    start_demo "${2:-}"
    if ! window=$(find_window "$title"); then
        fail "$1: no window titled exactly '$title'; the program said: $(cat "$TMPDIR_E2E/stderr")"
        stop_demo
        return 1
    fi
}

stop_demo() {
    kill -9 "$demo" 2>/dev/null
    wait "$demo" 2>/dev/null
}

# Waits up to $1 seconds for the program to end; sets $exit_code to its exit
# code, or to "running" after killing it when it did not end.
wait_exit() {
    if poll "$1" program_gone; then
        wait "$demo"
        exit_code=$?
    else
        stop_demo
        exit_code=running
    fi
}

program_gone() {
    ! kill -0 "$demo" 2>/dev/null
}

# Waits for the program to end by itself; fails case $1 unless it exits 0.
expect_exit_zero() {
    wait_exit 10
    [ "$exit_code" = 0 ] || fail "$1: exit $exit_code"
}

# True when nothing of the program's session is left: the program itself and
# any message-box process it forked.
session_gone() {
    ! pgrep -s "$demo" >/dev/null
}

# Waits for that session to be gone; fails case $1 when something stays.
expect_session_gone() {
    poll 5 session_gone || fail "$1: processes left running: $(pgrep -s "$demo" -a)"
}

# Prints the id of a viewable window named exactly $1; false if there is none.
viewable_window() {
    local id
    # The pattern must not start with "-", which xdotool would take for an option.
    for id in $(xdotool search --name "${1#-}" 2>/dev/null); do
        if [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "$1" ] &&
            xwininfo -id "$id" 2>/dev/null | grep -q "IsViewable"; then
            echo "$id"
            return 0
        fi
    done
    return 1
}

# Waits up to 10 s for a viewable window named exactly $1; prints its id.
find_window() {
    poll 10 viewable_window "$1"
}

# Waits for a message box captioned exactly $1 and presses its OK button;
# fails case $2 when there is none.
dismiss_box() {
    local box
    if ! box=$(find_window "$1"); then
        fail "$2: no box captioned '$1'"
        return 1
    fi
    xdotool windowfocus --sync "$box" 2>/dev/null || true
    xdotool key Return || fail "$2: xdotool could not press Return"
}

# Prints the boxes shown so far, one "CAPTION: TEXT" a line.
boxes_shown() {
    cat "$boxes"
}

# Gives the window the keyboard focus and holds the keys down, in order.
press_keys() {
    local window=$1
    shift
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    for key in "$@"; do
        xdotool keydown "$key" || fail "xdotool could not press $key"
    done
}

release_keys() {
    for key in "$@"; do
        xdotool keyup "$key" || fail "xdotool could not release $key"
    done
}

# Case $1: holds the keys that follow until the program has ended (the loop
# samples held keys once a frame), then lets go; the exit code must be 0.
quit_with_keys() {
    local label=$1
    shift
    press_keys "$window" "$@"
    wait_exit 10
    release_keys "$@"
    [ "$exit_code" = 0 ] || fail "$label: exit $exit_code with $* held"
}

# Screenshot of the window $window into $1, as uncompressed PPM.
shot() {
    import -window "$window" "ppm:$1" 2>/dev/null
}

# Frames of the program are drawn the same way every time, so one picture
# shown twice gives the same bytes.
same_picture() {
    cmp -s "$1" "$2"
}

# Pixels that differ between two screenshots, for messages.
pixels_changed() {
    compare -metric AE "$1" "$2" null: 2>&1
}

# One more screenshot into $1 that equals the one before it.
picture_repeats() {
    mv "$1" "$1.before" 2>/dev/null
    shot "$1" && [ -e "$1.before" ] && same_picture "$1.before" "$1"
}

# Case $1: waits up to $3 seconds until two screenshots in a row show the
# same picture, left in $2.
wait_picture_stable() {
    rm -f "$2" "$2.before"
    poll "$3" picture_repeats "$2" && return 0
    fail "$1: the picture did not settle within $3 s"
    return 1
}

picture_differs() {
    shot "$2" && ! same_picture "$1" "$2"
}

# Case $1: waits up to $4 seconds until a screenshot, left in $3, differs
# from the picture $2.
wait_picture_changed() {
    poll "$4" picture_differs "$2" "$3" && return 0
    fail "$1: the picture did not change within $4 s"
    return 1
}

# The client area of $window as WIDTHxHEIGHT.
window_size() {
    xwininfo -id "$window" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'
}

window_is() {
    [ "$(window_size)" = "$1" ]
}

# Runs the case named $1 (the function case_$1) and ends the test.
run_case() {
    if [ "$(type -t "case_$1")" != function ]; then
        echo "no case named '$1'" >&2
        exit 2
    fi
    "case_$1"
    finish
}

finish() {
    # A case that failed half-way may leave the program running.
    [ -n "${demo:-}" ] && ! program_gone && stop_demo
    rm -rf "$TMPDIR_E2E"
    if [ "$failures" -eq 0 ]; then
        echo "passed"
        exit 0
    fi
    echo "$failures check(s) failed" >&2
    exit 1
}

TMPDIR_E2E=$(mktemp -d)
boxes=$TMPDIR_E2E/boxes
