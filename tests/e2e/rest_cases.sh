# The program at rest, the same cases for every desktop target: a still
# picture costs next to nothing, SPACE throws again, a window shown again
# or resized at rest shows the resting picture, a window minimised in
# mid-throw presents nothing and goes on from where it was, and the same
# throw always rests in the same place.
# Sourced after lib.sh by a target's script, which defines:
#   start_rest_window LABEL  starts the program with the present probe
#                            (frames noted in $TMPDIR_E2E/presents), waits
#                            for its window and sets $window; false if none
#   program_pid              prints the id of the process that runs the program
#   SEND_CLOSE               the Linux build's send_close

# CPU time, in clock ticks, that process $1 and all its threads have used.
cpu_ticks() {
    # The name in brackets may hold spaces; the fields after it do not.
    sed 's/.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'
}

# Frames of the full picture presented so far (puts smaller than a frame are
# the window system's own).
frames_presented_so_far() {
    awk '$2 >= 400 && $3 >= 300' "$TMPDIR_E2E/presents" | wc -l
}

picture_is() {
    shot "$2" && same_picture "$1" "$2"
}

# Case $1: waits up to 5 s for the window to show the picture $2 again.
expect_picture_again() {
    poll 5 picture_is "$2" "$TMPDIR_E2E/again.ppm" ||
        fail "$1: the picture differs by $(pixels_changed "$2" "$TMPDIR_E2E/again.ppm") pixels from the resting one"
}

# The dice at rest: 10 s of next to no CPU; the window resized and sized
# back shows the resting picture again; SPACE throws, and the throw rests
# where it did; the window unmapped and mapped again shows it again.
case_at_rest() {
    start_rest_window "at rest" || return
    local rest=$TMPDIR_E2E/rest.ppm pid
    pid=$(program_pid)
    wait_picture_stable "at rest" "$rest" 60 || return
    # The picture a screenshot just repeated may still have been a frame
    # with the dice about to fall asleep.
    sleep 1
    local before after ticks_per_second
    ticks_per_second=$(getconf CLK_TCK)
    before=$(cpu_ticks "$pid")
    sleep 10
    after=$(cpu_ticks "$pid")
    local used=$((after - before))
    echo "at rest: $used ticks of CPU in 10 s (at $ticks_per_second a second)" >&2
    # At most 1 % of a core: a tenth of a second in ten.
    [ $((used * 10)) -le "$ticks_per_second" ] ||
        fail "at rest: $used ticks of CPU in 10 s, more than 1 % of a core"

    xdotool windowsize --sync "$window" 400 300 || fail "at rest: xdotool could not resize the window"
    xdotool windowsize --sync "$window" 800 600 || fail "at rest: xdotool could not resize the window"
    poll 5 window_is 800x600 || fail "resized: the window is $(window_size), not 800x600"
    expect_picture_again "resized" "$rest"

    tap_space
    sleep 0.3
    shot "$TMPDIR_E2E/thrown.ppm" || fail "SPACE at rest: no screenshot"
    same_picture "$rest" "$TMPDIR_E2E/thrown.ppm" && fail "SPACE at rest: the picture 400 ms later is the resting one"
    wait_picture_stable "thrown again" "$TMPDIR_E2E/rest2.ppm" 60 &&
        { same_picture "$rest" "$TMPDIR_E2E/rest2.ppm" ||
            fail "thrown again: rests $(pixels_changed "$rest" "$TMPDIR_E2E/rest2.ppm") pixels away from the first throw"; }

    xdotool windowunmap --sync "$window" || fail "at rest: xdotool could not unmap the window"
    xdotool windowmap --sync "$window" || fail "at rest: xdotool could not map the window"
    expect_picture_again "shown again" "$rest"
    # Without a window manager, Wine's window takes no keys once it has
    # been unmapped; a close request still reaches it.
    "$SEND_CLOSE" "$window" || fail "at rest: send_close failed"
    expect_exit_zero "at rest"
}

# SPACE pressed as a finger does, for a tenth of a second. The loop reads
# held keys once a frame, as it always has: a press let go before the next
# frame is drawn (both taken in one go by a loop woken at rest) throws nothing.
tap_space() {
    press_keys "$window" space
    sleep 0.1
    release_keys space
}

window_manager_running() {
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"
}

# Under a window manager, which minimises a window when asked: minimised in
# mid-throw, the program presents nothing and uses next to no CPU; restored,
# the throw goes on and rests where a throw started afresh does.
case_minimized_in_a_throw() {
    openbox >/dev/null 2>&1 &
    local manager=$!
    if ! poll 10 window_manager_running; then
        fail "minimised: openbox did not start"
        kill "$manager"
        return
    fi
    if start_rest_window "minimised"; then
        minimized_in_a_throw
        quit_with_keys "minimised" Escape
    fi
    kill "$manager"
    wait "$manager" 2>/dev/null
}

minimized_in_a_throw() {
    # The dice fall for seconds after start-up: a few frames in, they move.
    poll 20 presented_at_least 10 || { fail "minimised: no frames presented"; return; }
    xdotool windowminimize --sync "$window" || { fail "minimised: xdotool could not minimise the window"; return; }
    # Frames already drawn may still reach the server.
    sleep 0.5
    local hidden pid before
    pid=$(program_pid)
    hidden=$(frames_presented_so_far)
    before=$(cpu_ticks "$pid")
    sleep 4
    local presented=$(($(frames_presented_so_far) - hidden)) used=$(($(cpu_ticks "$pid") - before))
    echo "minimised: $presented frames presented and $used ticks of CPU in 4 s" >&2
    [ "$presented" -eq 0 ] || fail "minimised: $presented frames presented in 4 s"
    # Nor is a frame drawn or the world stepped: at most 1 % of a core.
    [ $((used * 25)) -le "$(getconf CLK_TCK)" ] || fail "minimised: $used ticks of CPU in 4 s, more than 1 % of a core"
    xdotool windowactivate --sync "$window" 2>/dev/null || fail "minimised: xdotool could not restore the window"
    local rest=$TMPDIR_E2E/rest.ppm
    wait_picture_stable "restored" "$rest" 60 || return
    tap_space
    wait_picture_changed "restored, thrown again" "$rest" "$TMPDIR_E2E/thrown.ppm" 2
    wait_picture_stable "restored, thrown again" "$TMPDIR_E2E/rest2.ppm" 60 &&
        { same_picture "$rest" "$TMPDIR_E2E/rest2.ppm" ||
            fail "restored: rests $(pixels_changed "$rest" "$TMPDIR_E2E/rest2.ppm") pixels away from a throw never hidden"; }
}

presented_at_least() {
    [ "$(frames_presented_so_far)" -ge "$1" ]
}
