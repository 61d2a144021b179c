#!/usr/bin/env bash
# Broken textures, at start-up and at a restart: the loader's box, then the
# start-up failure box, exit 0 once both are dismissed, nothing left behind;
# at a restart the program keeps running.
# Usage: textures_e2e.sh MURVO BOX_PROBE ASSETS CASE
set -u
MURVO=$1 BOX_PROBE=$2 ASSETS=$3
source "$(dirname "$0")/lib.sh"

# A copy of the assets with "3.bmp" broken by $1: missing, truncated,
# header124 or empty.
broken_assets() {
    local folder=$TMPDIR_E2E/assets-$1
    rm -rf "$folder"
    cp -r "$ASSETS" "$folder"
    break_texture "$folder/3.bmp" "$1"
    echo "$folder"
}

break_texture() {
    local file=$1 how=$2
    case $how in
    missing) rm -f "$file" ;;
    truncated) head -c 100 "$ASSETS/3.bmp" >"$file" ;;
    empty) : >"$file" ;;
    header124)
        # The same picture behind the larger info header of later versions.
        printf 'BM\0\0\0\0\0\0\0\0\x8a\0\0\0\x7c\0\0\0' >"$file"
        head -c 138 /dev/zero >>"$file"
        ;;
    esac
}

expect_boxes() {
    local label=$1 expected=$2
    local shown
    shown=$(boxes_shown)
    [ "$shown" = "$expected" ] || fail "$label: boxes were [$shown], expected [$expected]"
}

# At start-up: every box in turn is dismissed, then the program ends with 0.
start_up_case() {
    local how=$1 loader_box=$2
    start_demo "$(broken_assets "$how")"
    [ -n "$loader_box" ] && dismiss_box "Error" "$how"
    dismiss_box "ERROR" "$how"
    expect_exit_zero "$how"
    local expected="ERROR: Initialization Failed."
    [ -n "$loader_box" ] && expected="Error: $loader_box"$'\n'"$expected"
    expect_boxes "$how" "$expected"
    expect_session_gone "$how"
}

# At a restart: the loader's box (if any) is shown, the failure is passed
# over, and the program goes on drawing until ESCAPE.
restart_case() {
    local how=$1 loader_box=$2
    local folder=$TMPDIR_E2E/restart-$how
    rm -rf "$folder"
    cp -r "$ASSETS" "$folder"
    start_demo_window "restart $how" "$folder" || return
    break_texture "$folder/3.bmp" "$how"
    press_keys "$window" space
    if [ -n "$loader_box" ]; then
        find_window "Error" >/dev/null || fail "restart $how: no loader box"
        release_keys space
        dismiss_box "Error" "restart $how"
    else
        # Restarts keep the picture still while SPACE is held.
        wait_picture_stable "restart $how" "$TMPDIR_E2E/held.ppm" 3
        release_keys space
    fi
    # Still running and drawing: the dice fall once SPACE is up.
    shot "$TMPDIR_E2E/after.ppm" || fail "restart $how: no screenshot"
    wait_picture_changed "restart $how" "$TMPDIR_E2E/after.ppm" "$TMPDIR_E2E/later.ppm" 5
    program_gone && fail "restart $how: the program ended"
    if [ -n "$loader_box" ]; then
        expect_boxes "restart $how" "Error: $loader_box"
    else
        expect_boxes "restart $how" ""
    fi
    quit_with_keys "restart $how" Escape
}

case_start_up_missing() { start_up_case missing ""; }
case_start_up_truncated() { start_up_case truncated "Unknown DIB file format."; }
case_start_up_header124() { start_up_case header124 "Unknown DIB file format."; }
case_start_up_empty() { start_up_case empty 'Failed to open DIB file 3.bmp.\n'; }
case_restart_missing() { restart_case missing ""; }
case_restart_truncated() { restart_case truncated "Unknown DIB file format."; }

run_case "$4"
