#!/usr/bin/env bash
# The test command's run_stage fed what runners print, without running
# them: each case is a stage that prints a runner's closing lines and exits
# with a status, and the row run_stage adds must count its tests as the
# table says. A runner that ran no test fails its stage even when it exits 0.
# Usage: run_stage_test.sh SOURCE_DIR
set -u
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
source "$1/scripts/run_stage.sh"

# Prints $1 (with \n for line ends) and exits with status $2.
stage() {
    printf '%b\n' "$1"
    exit "$2"
}

ctest_none='Test project /build\nNo tests were found!!!'
ctest_some='100% tests passed, 0 tests failed out of 12\n\nTotal Test time (real) =   1.00 sec'
ctest_failed='75% tests passed, 1 tests failed out of 4'
node_none='# tests 0\n# suites 0\n# pass 0\n# fail 0\n# cancelled 0'
node_some='# tests 10\n# pass 9\n# fail 1'

# name | what the stage prints | its exit status | passed and failed counted
cases=(
    "ctest found none, exit 0|$ctest_none|0|0 1"
    "ctest found none, exit 8|$ctest_none|8|0 1"
    "node ran none, exit 0|$node_none|0|0 1"
    "ctest found none beside node's tests|$node_some\n$ctest_none|1|9 2"
    "ctest passed|$ctest_some|0|12 0"
    "ctest failed one|$ctest_failed|8|3 1"
    "node failed one of ten|$node_some|1|9 1"
    "no summary, success|built|0|1 0"
    "no summary, failure|error: build failed|2|0 1"
    "summary passed, then the stage failed|$ctest_some|1|12 1"
)

failures=0
for row in "${cases[@]}"; do
    IFS='|' read -r name output status expected <<<"$row"
    rows=()
    run_stage case stage "$output" "$status" >/dev/null
    read -r _ passed failed _ <<<"${rows[0]}"
    if [ "$passed $failed" != "$expected" ]; then
        echo "FAIL: $name: counted $passed passed, $failed failed, not $expected" >&2
        failures=$((failures + 1))
    fi
done
[ "$failures" = 0 ] && echo "passed"
