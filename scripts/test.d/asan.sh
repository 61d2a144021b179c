#!/usr/bin/env bash
# Builds every test with AddressSanitizer and UBSan in build-asan/ and runs
# all but the end-to-end ones (those drive the ordinary binary). Any report
# fails the stage; leaks inside system libraries are suppressed by
# tests/lsan.supp.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build="$root/build-asan"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DMURVO_SANITIZE=ON -DMURVO_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" >/dev/null

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:verify_asan_link_order=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0
# The GL driver is unloaded before the leak check runs, which leaves its
# allocations without a name to suppress; preloading it keeps it loaded.
# The sanitizer runtime has to come first.
driver=$(ls /usr/lib/*/dri/swrast_dri.so 2>/dev/null | head -n1)
export MURVO_TEST_PRELOAD="$(g++ -print-file-name=libasan.so) $driver"
cd "$build"
# The call-order test runs its frames under apitrace, whose own preload
# replaces ours; the same frames run under the picture tests here.
ctest -j "$(nproc)" --output-on-failure --timeout 900 -E '^(e2e\.|CallOrder\.)'
