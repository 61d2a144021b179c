# Helpers for driving the real program under a virtual X server: start it,
# find its window, hold keys, wait for its exit code. Sourced by the e2e tests.
# Needs MURVO (the binary) and ASSETS (the folder it runs in).

export LC_ALL=C
title='-=Murvo=- Press SPACE to restart'
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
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
        kill -9 "$demo" 2>/dev/null
        wait "$demo" 2>/dev/null
        return 1
    fi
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

# Waits for a message box captioned exactly $1 and presses its OK button.
dismiss_box() {
    local box
    box=$(find_window "$1") || return 1
    xdotool windowfocus --sync "$box" 2>/dev/null || true
    xdotool key Return
}

# Prints the boxes shown so far, one "CAPTION: TEXT" a line.
boxes_shown() {
    cat "$boxes"
}

# Waits for a window whose name is exactly $1; prints its id.
find_window() {
    local name=$1 id
    for _ in $(seq 100); do
        # The pattern must not start with "-", which xdotool would take for an option.
        for id in $(xdotool search --name "${name#-}" 2>/dev/null); do
            if [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "$name" ] &&
                xwininfo -id "$id" 2>/dev/null | grep -q "IsViewable"; then
                echo "$id"
                return 0
            fi
        done
        sleep 0.1
    done
    return 1
}

# Holds the keys longer than a frame lasts, then lets go: the loop samples
# held keys once per frame.
hold_keys() {
    local window=$1
    shift
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    for key in "$@"; do xdotool keydown "$key"; sleep 0.3; done
    for key in "$@"; do xdotool keyup "$key"; done
}

# Waits up to $1 seconds for the program to end; sets $exit_code to its exit
# code, or to "running" after killing it when it did not end.
wait_exit() {
    local seconds=$1
    for _ in $(seq $((seconds * 20))); do
        if ! kill -0 "$demo" 2>/dev/null; then
            wait "$demo"
            exit_code=$?
            return
        fi
        sleep 0.05
    done
    kill -9 "$demo" 2>/dev/null
    wait "$demo" 2>/dev/null
    exit_code=running
}

finish() {
    rm -rf "$TMPDIR_E2E"
    if [ "$failures" -eq 0 ]; then
        echo "all cases passed"
        exit 0
    fi
    echo "$failures case(s) failed" >&2
    exit 1
}

TMPDIR_E2E=$(mktemp -d)
boxes=$TMPDIR_E2E/boxes
