#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test with CTest. Tests that
# need a display start their own virtual X server.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh" -DMURVO_TESTS=ON -DMURVO_BENCH=ON
# Extra stages (sanitizer build, fuzzing) each live in a script of their own.
for stage in "$root"/scripts/test.d/*.sh; do
    [ -e "$stage" ] || continue
    echo "== $(basename "$stage")"
    bash "$stage"
done
cd "$root/build"
ctest -j "$(nproc)" --output-on-failure --timeout 600
