#!/usr/bin/env bash
# Runs a command on a virtual X server of its own (Xvfb), then stops the
# server. The server picks a free display itself, so runs can overlap.
# MURVO_XVFB_ARGS adds options of the server's (e.g. "-extension GLX").
set -u
log=$(mktemp)
# -noreset: a server that resets when its last client leaves refuses new
# connections for a moment, and tests start one program after another.
# shellcheck disable=SC2086 # the options are words of their own
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset ${MURVO_XVFB_ARGS:-} 3>"$log" 2>/dev/null &
server=$!
for _ in $(seq 200); do
    [ -s "$log" ] && break
    kill -0 "$server" 2>/dev/null || break
    sleep 0.05
done
if [ ! -s "$log" ]; then
    echo "with_display: Xvfb did not start" >&2
    kill "$server" 2>/dev/null
    rm -f "$log"
    exit 1
fi
export DISPLAY=":$(head -n1 "$log")"
rm -f "$log"
# Libraries to preload into the command alone, not into the X server (the
# sanitizer build keeps the GL driver loaded this way, see test.d/10-asan.sh).
LD_PRELOAD="${MURVO_TEST_PRELOAD:-${LD_PRELOAD:-}}" "$@"
status=$?
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
exit $status
