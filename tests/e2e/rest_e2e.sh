#!/usr/bin/env bash
# The Linux program at rest under a virtual X server: the cases of
# rest_cases.sh.
# Usage: rest_e2e.sh MURVO SEND_CLOSE PRESENT_PROBE ASSETS CASE
set -u
MURVO=$1 SEND_CLOSE=$2 PROBE=$3 ASSETS=$4
here=$(dirname "$0")
source "$here/lib.sh"
source "$here/rest_cases.sh"

start_rest_window() {
    : >"$TMPDIR_E2E/presents"
    # start_demo preloads BOX_PROBE; here it is the present probe.
    MURVO_PRESENT_LOG="$TMPDIR_E2E/presents" BOX_PROBE=$PROBE start_demo_window "$1"
}

# start_demo runs the program itself in the session it starts.
program_pid() {
    echo "$demo"
}

run_case "$5"
