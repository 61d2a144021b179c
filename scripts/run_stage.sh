# run_stage, the test command's way of running one stage and counting its
# tests, in a file of its own so that its counting can be tested without
# running a stage (tests/scripts/run_stage_test.sh). Sourced, not run: the
# caller sets $logs, a folder for the stages' logs, and reads what each call
# adds to $rows, $total_passed and $total_failed.

# One row per stage: name, passed, failed, seconds, and "skipped" for a
# stage that was skipped.
rows=()
total_passed=0
total_failed=0
skipped_stages=()

# Runs stage $1 (the command $2...), its output shown as it comes, and
# counts its tests from the summaries of CTest ("N% tests passed, F tests
# failed out of T") and of Node's test runner ("# pass N", "# fail N").
# A runner that reports no test at all (CTest's "No tests were found",
# Node's "# tests 0") counts one failure, whatever its exit status: a stage
# that ran nothing has not passed. A stage that shows no summary counts as
# one test, passed when it succeeds; a stage that fails with no failed test
# counts one more failure (its build, say). A stage that exits with 77 was
# skipped (it says why): it counts no test, passed or failed.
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
        /^No tests were found/ || /^# tests 0$/ { seen = 1; empty += 1 }
        END { print seen + 0, passed + 0, failed + empty }' "$log")
    local seen passed failed
    read -r seen passed failed <<<"$counts"
    if [ "$status" = 77 ] && [ "$seen" = 0 ]; then
        rows+=("$name 0 0 $((SECONDS - start)) skipped")
        skipped_stages+=("$name")
        return
    elif [ "$seen" = 0 ]; then
        passed=$((status == 0)) failed=$((status != 0))
    elif [ "$status" != 0 ] && [ "$failed" = 0 ]; then
        failed=1
    fi
    rows+=("$name $passed $failed $((SECONDS - start))")
    total_passed=$((total_passed + passed))
    total_failed=$((total_failed + failed))
}
