#!/usr/bin/env bash
# Textures GL will not take, at start-up and at a restart: one wider than
# GL's limit, and one whose upload runs out of GL's memory (made so by the
# preloaded GL_FAULT). The loader's box says which; at start-up the failure
# box follows and the program ends with 0, at a restart it goes on drawing.
# Usage: gl_limits_e2e.sh MURVO BOX_PROBE GL_FAULT ASSETS CASE
set -u
MURVO=$1 BOX_PROBE="$2 $3" ASSETS=$4
source "$(dirname "$0")/lib.sh"

# Uploads of this width fail with GL_OUT_OF_MEMORY.
export MURVO_GL_FAULT_WIDTH=6

le32() {
    local v=$1
    printf '\\x%02x\\x%02x\\x%02x\\x%02x' $((v & 255)) $((v >> 8 & 255)) $((v >> 16 & 255)) $((v >> 24 & 255))
}

# A black 24-bit BMP, $2 pixels wide and one row high.
write_row_bmp() {
    local file=$1 width=$2
    local row=$(((width * 3 + 3) / 4 * 4))
    {
        printf "BM$(le32 $((54 + row)))\\0\\0\\0\\0$(le32 54)"
        printf "$(le32 40)$(le32 "$width")$(le32 1)\\x01\\0\\x18\\0$(le32 0)$(le32 $row)"
        printf "$(le32 2835)$(le32 2835)$(le32 0)$(le32 0)"
        head -c "$row" /dev/zero
    } >"$file"
}

# "wide" is past any GL's limit (drivers take at most 16384 a side today);
# "no_memory" has the faulted width.
bad_texture() {
    case $2 in
    wide) write_row_bmp "$1" 65536 ;;
    no_memory) write_row_bmp "$1" "$MURVO_GL_FAULT_WIDTH" ;;
    esac
}

expect_boxes() {
    local label=$1 expected=$2 shown
    shown=$(boxes_shown)
    [ "$shown" = "$expected" ] || fail "$label: boxes were [$shown], expected [$expected]"
}

# At start-up: the loader's box, then the failure box, then exit 0.
start_up_case() {
    local how=$1 text=$2
    local folder=$TMPDIR_E2E/start-$how
    cp -r "$ASSETS" "$folder"
    bad_texture "$folder/floor.bmp" "$how"
    start_demo "$folder"
    dismiss_box "Error" "start-up $how"
    dismiss_box "ERROR" "start-up $how"
    expect_exit_zero "start-up $how"
    expect_boxes "start-up $how" "Error: $text"$'\n'"ERROR: Initialization Failed."
    expect_session_gone "start-up $how"
}

# At a restart: the loader's box, and the program goes on drawing until ESCAPE.
restart_case() {
    local how=$1 text=$2
    local folder=$TMPDIR_E2E/restart-$how
    cp -r "$ASSETS" "$folder"
    start_demo_window "restart $how" "$folder" || return
    bad_texture "$folder/3.bmp" "$how"
    press_keys "$window" space
    find_window "Error" >/dev/null || fail "restart $how: no loader box"
    release_keys space
    dismiss_box "Error" "restart $how"
    # Still running and drawing: the dice fall again.
    shot "$TMPDIR_E2E/after.ppm" || fail "restart $how: no screenshot"
    wait_picture_changed "restart $how" "$TMPDIR_E2E/after.ppm" "$TMPDIR_E2E/later.ppm" 5
    program_gone && fail "restart $how: the program ended"
    expect_boxes "restart $how" "Error: $text"
    quit_with_keys "restart $how" Escape
}

case_start_up_wide() { start_up_case wide "Image file conversion error."; }
case_start_up_no_memory() { start_up_case no_memory "Out of memory."; }
case_restart_wide() { restart_case wide "Image file conversion error."; }
case_restart_no_memory() { restart_case no_memory "Out of memory."; }

run_case "$5"
