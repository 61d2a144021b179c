#!/usr/bin/env bash
# Builds the BMP loader's libFuzzer target with clang, ASan and UBSan (the
# fuzz preset, in build-fuzz/) and runs it for about MURVO_FUZZ_SECONDS
# (30) over the seed corpus in tools/fuzz/corpus, as the tree's one test.
# A crash, leak, sanitizer finding or a wrong number of reports (the target
# checks one per failure) fails the stage; the input is kept in build-fuzz/.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
cmake --preset fuzz -DMURVO_FUZZ_SECONDS="${MURVO_FUZZ_SECONDS:-30}" >/dev/null
cmake --build --preset fuzz -j "$(nproc)" >/dev/null
ctest --preset fuzz
grep -E "^stat::(number_of_executed_units|peak_rss_mb)" build-fuzz/Testing/Temporary/LastTest.log | sed 's/^/fuzz: /'
