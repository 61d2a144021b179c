#!/usr/bin/env bash
# wine_run.sh with a fake Wine in place of Wine: a run that lost Wine's
# server before printing anything runs once more; a run that printed and
# then lost it, and a run that failed otherwise, fail as they are.
# Usage: wine_run_test.sh
set -u
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A prefix that is ready, so that no real Wine is started to make it.
mkdir -p "$work/prefix" && touch "$work/prefix/.ready-no-debugger"

# The fake Wine plays one run a call, in order, from the file it is given
# as its program: each line "STATUS|STANDARD OUTPUT|STANDARD ERROR". It
# counts its calls in the file's .calls beside it.
cat >"$work/wine" <<'FAKE'
#!/usr/bin/env bash
calls=$(($(cat "$1.calls" 2>/dev/null || echo 0) + 1))
echo "$calls" >"$1.calls"
IFS='|' read -r status out err < <(sed -n "${calls}p" "$1")
[ -z "$out" ] || printf '%b\n' "$out"
[ -z "$err" ] || printf '%b\n' "$err" >&2
exit "${status:-0}"
FAKE
chmod +x "$work/wine"

lost='wine client error:0: read: Connection reset by peer'
failed='[  FAILED  ] Suite.Case'
passed='[  PASSED  ] 1 test.'

failures=0
# Case $1: wine_run.sh must end with status $2 after $3 runs, its output
# holding $4, when the fake plays the runs that follow, in a shared session
# and in a new one.
check() {
    local name=$1 status=$2 calls=$3 holds=$4 script="$work/program"
    shift 4
    printf '%s\n' "$@" >"$script"
    for session in "" --new-session; do
        rm -f "$script.calls"
        local got got_status got_calls
        got=$(MURVO_WINE="$work/wine" MURVO_WINESERVER=true "$here/wine_run.sh" $session "$work/prefix" "$script" 2>&1)
        got_status=$?
        got_calls=$(cat "$script.calls")
        if [ "$got_status" != "$status" ] || [ "$got_calls" != "$calls" ] || ! grep -qF -- "$holds" <<<"$got"; then
            echo "FAIL: $name ${session:-(shared session)}: status $got_status (not $status)," \
                "$got_calls run(s) (not $calls); output:" >&2
            echo "$got" >&2
            failures=$((failures + 1))
        fi
    done
}

lost='wine client error:0: read: Connection reset by peer'
failed='[  FAILED  ] Suite.Case'
passed='[  PASSED  ] 1 test.'

check "lost before any output, then passed" 0 2 "$passed" "1||$lost" "0|$passed|"
check "output, then lost" 1 1 "$failed" "1|$failed|$lost" "0|$passed|"
check "plain failure" 3 1 "not a test program" "3||not a test program" "0|$passed|"
check "lost twice" 1 2 "$lost" "1||$lost" "1||$lost"

[ "$failures" = 0 ] && echo "passed"
