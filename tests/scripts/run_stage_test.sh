#!/usr/bin/env bash
# The test command's run_stage fed what runners print, without running
# them: each case is a stage that prints a runner's closing lines and exits
# with a status, and the row run_stage adds must count its tests as the
# table says. A runner that ran no test fails its stage even when it exits 0;
# a stage that exits with 77 is skipped, and the stages that build for
# arm64 skip with MURVO_SKIP_ARM64=1.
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
    "skipped, saying why|arm64 stage skipped: MURVO_SKIP_ARM64 is set|77|0 0 skipped"
    "tests run, then status 77|$ctest_failed|77|3 1"
)

failures=0
for row in "${cases[@]}"; do
    IFS='|' read -r name output status expected <<<"$row"
    rows=()
    run_stage case stage "$output" "$status" >/dev/null
    read -r _ passed failed _ skipped <<<"${rows[0]}"
    if [ "$(echo $passed $failed $skipped)" != "$expected" ]; then
        echo "FAIL: $name: counted $passed passed, $failed failed ${skipped:-}, not $expected" >&2
        failures=$((failures + 1))
    fi
done

# The stages that build for arm64 with MURVO_SKIP_ARM64=1, in a copy of the
# tree whose builds and tools are stand-ins that note they ran: each stage
# is counted as skipped, says why, and runs nothing.
tree=$logs/tree
mkdir -p "$tree/scripts/test.d" "$tree/release" "$tree/tests/release" "$logs/bin"
cp "$1/scripts/test.d/50-arm64.sh" "$1/scripts/test.d/90-release.sh" "$tree/scripts/test.d/"
for command in "$tree/scripts/build-arm64.sh" "$tree/release/release.sh" "$tree/release/version.sh" \
               "$tree/tests/release/dist_test.sh" "$logs/bin/cmake" "$logs/bin/ctest"; do
    printf '#!/bin/sh\necho "$0" >>"%s"\n' "$logs/ran" >"$command"
    chmod +x "$command"
done
for stage in 50-arm64 90-release; do
    rows=()
    skipped_stages=()
    MURVO_SKIP_ARM64=1 PATH=$logs/bin:$PATH run_stage "$stage" bash "$tree/scripts/test.d/$stage.sh" >"$logs/out"
    if [ "${rows[0]#* * * * }" != skipped ] || [ "${skipped_stages[*]}" != "$stage" ]; then
        echo "FAIL: $stage with MURVO_SKIP_ARM64=1: counted ${rows[0]}: $(cat "$logs/out")" >&2
        failures=$((failures + 1))
    fi
    grep -q "skipped: MURVO_SKIP_ARM64 is set" "$logs/out" || {
        echo "FAIL: $stage with MURVO_SKIP_ARM64=1 does not say why it is skipped: $(cat "$logs/out")" >&2
        failures=$((failures + 1))
    }
done
if [ -e "$logs/ran" ]; then
    echo "FAIL: with MURVO_SKIP_ARM64=1 the stages ran $(paste -sd ' ' "$logs/ran")" >&2
    failures=$((failures + 1))
fi
[ "$failures" = 0 ] && echo "passed"
