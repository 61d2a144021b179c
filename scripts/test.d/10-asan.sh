#!/usr/bin/env bash
# Builds every test with AddressSanitizer and UBSan (the asan preset, in
# build-asan/) and runs all but the end-to-end ones (those drive the
# ordinary binary). Any report fails the stage; leaks inside system
# libraries are suppressed by tests/lsan.supp.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$(nproc)" >/dev/null

# The GL driver is unloaded before the leak check runs, which leaves its
# allocations without a name to suppress; preloading it keeps it loaded.
# The sanitizer runtime has to come first. The driver is the build's own
# architecture's: a machine that cross-builds has others' beside it.
driver=/usr/lib/$(g++ -print-multiarch)/dri/swrast_dri.so
export MURVO_TEST_PRELOAD="$(g++ -print-file-name=libasan.so) $driver"
ctest --preset asan -j "$(nproc)"
