#!/usr/bin/env bash
# Configures and builds into build/ (Release). A new build folder holds the
# program and its tools only; the test command turns the tests and
# benchmarks on, and the folder keeps them from then on. Extra arguments go
# to cmake.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
first=()
[ -f "$root/build/CMakeCache.txt" ] || first=(-DMURVO_TESTS=OFF -DMURVO_BENCH=OFF)
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release "${first[@]}" "$@" >/dev/null
cmake --build "$root/build" -j "$(nproc)"
