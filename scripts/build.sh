#!/usr/bin/env bash
# Builds build/ (Release). A new build folder is configured from the
# linux-program preset: the program and its tools only. The test command
# configures the same folder from the linux preset, which adds the tests
# and benchmarks, and the folder keeps them from then on. Extra arguments
# go to cmake's configure step.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
if [ ! -f build/CMakeCache.txt ]; then
    cmake --preset linux-program "$@" >/dev/null
elif [ $# -gt 0 ]; then
    cmake -S . -B build "$@" >/dev/null
fi
cmake --build --preset linux -j "$(nproc)"
