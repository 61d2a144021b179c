#!/usr/bin/env bash
# Installs what is missing, then runs every test, quickest feedback first:
# the ordinary Linux build's tests with CTest (the linux preset, in build/),
# then each stage in scripts/test.d/ in the order of their numbers
# (sanitizers, fuzzing, the browser, Windows, arm64, and last the release),
# each with build folders of its own.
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

source "$root/scripts/run_stage.sh"

# The stages run in the order of their numbers, and the table names each
# without its number. The release's (90) comes last: it packs the trees the
# stages before it built and tested, and sums files that no later stage
# packs again (a zip packed again differs from the one summed, in its
# files' times).
run_stage linux linux_stage
for stage in "$root"/scripts/test.d/*.sh; do
    name=$(basename "$stage" .sh)
    run_stage "${name#*-}" bash "$stage"
done

echo
printf '%-10s %7s %7s %8s\n' stage passed failed time
for row in "${rows[@]}"; do
    read -r name passed failed seconds skipped <<<"$row"
    if [ -n "$skipped" ]; then
        printf '%-10s %15s %5dm%02ds\n' "$name" skipped $((seconds / 60)) $((seconds % 60))
    else
        printf '%-10s %7d %7d %5dm%02ds\n' "$name" "$passed" "$failed" $((seconds / 60)) $((seconds % 60))
    fi
done
[ ${#skipped_stages[@]} -eq 0 ] || echo "skipped stages (see their output for why): ${skipped_stages[*]}"
echo "$total_passed passed, $total_failed failed"
[ "$total_failed" = 0 ]
