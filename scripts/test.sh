#!/usr/bin/env bash
# Installs what is missing, then runs every test, quickest feedback first:
# the ordinary Linux build's tests with CTest (the linux preset, in build/),
# then each stage in scripts/test.d/ (sanitizers, fuzzing, the browser,
# Windows, and last the release), each with build folders of its own.
# Every stage runs even when an earlier one failed. Ends with a table of the
# stages (tests passed, failed, time) and a line "N passed, N failed";
# exits non-zero when anything failed. Tests that need a display start
# their own virtual X server.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

# The ordinary build and its tests.
linux_stage() {
    "$root/scripts/setup.sh" &&
        cd "$root" &&
        cmake --preset linux >/dev/null &&
        cmake --build --preset linux -j "$(nproc)" &&
        ctest --preset linux -j "$(nproc)"
}

# One row per stage: name, passed, failed, seconds.
rows=()
total_passed=0
total_failed=0

# Runs stage $1 (the command $2...), its output shown as it comes, and
# counts its tests from the summaries of CTest ("N% tests passed, F tests
# failed out of T") and of Node's test runner ("# pass N", "# fail N").
# A stage that shows neither counts as one test, passed when it succeeds;
# a stage that fails with no failed test counts one more failure (its
# build, say).
run_stage() {
    local name=$1 log="$logs/$1.log" start=$SECONDS status
    shift
    echo "== $name"
    ("$@") 2>&1 | tee "$log"
    status=${PIPESTATUS[0]}
    local counts
    counts=$(awk '
        /^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+/ { seen = 1; failed += $4; passed += $9 - $4 }
        /^# pass [0-9]+$/ { seen = 1; passed += $3 }
        /^# fail [0-9]+$/ { seen = 1; failed += $3 }
        END { print seen + 0, passed + 0, failed + 0 }' "$log")
    local seen passed failed
    read -r seen passed failed <<<"$counts"
    if [ "$seen" = 0 ]; then
        passed=$((status == 0)) failed=$((status != 0))
    elif [ "$status" != 0 ] && [ "$failed" = 0 ]; then
        failed=1
    fi
    rows+=("$name $passed $failed $((SECONDS - start))")
    total_passed=$((total_passed + passed))
    total_failed=$((total_failed + failed))
}

# The release comes last: it packs the trees the stages before it built and
# tested, and sums files that no later stage packs again (a zip packed again
# differs from the one summed, in its files' times).
stages=()
for stage in "$root"/scripts/test.d/*.sh; do
    [ "$(basename "$stage")" = release.sh ] || stages+=("$stage")
done
[ -e "$root/scripts/test.d/release.sh" ] && stages+=("$root/scripts/test.d/release.sh")

run_stage linux linux_stage
for stage in "${stages[@]}"; do
    [ -e "$stage" ] || continue
    run_stage "$(basename "$stage" .sh)" bash "$stage"
done

echo
printf '%-10s %7s %7s %8s\n' stage passed failed time
for row in "${rows[@]}"; do
    read -r name passed failed seconds <<<"$row"
    printf '%-10s %7d %7d %5dm%02ds\n' "$name" "$passed" "$failed" $((seconds / 60)) $((seconds % 60))
done
echo "$total_passed passed, $total_failed failed"
[ "$total_failed" = 0 ]
