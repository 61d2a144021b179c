#!/usr/bin/env bash
# Runs a program that crashes under Wine as the windowed tests run (a
# session of its own on a display) and passes when the crash ends it at
# once with a failing status and Wine's note of the fault, as a crashing
# test must end: never waiting on a crash dialog until CTest's timeout, and
# never with status 0.
# Usage: crash_fails_fast.sh WINE_PREFIX CRASHING_PROGRAM
set -u
here=$(cd "$(dirname "$0")" && pwd)
output=$("$here/wine_run.sh" --new-session "$1" "$2" 2>&1)
status=$?
if [ "$status" -eq 0 ]; then
    echo "crash_fails_fast: the crash was reported as success; output:"
    echo "$output"
    exit 1
fi
if ! grep -q "Unhandled page fault" <<<"$output"; then
    echo "crash_fails_fast: exit status $status without Wine's note of the fault; output:"
    echo "$output"
    exit 1
fi
echo "crash_fails_fast: failed with status $status and Wine's note of the fault"
