#!/usr/bin/env bash
# Builds the BMP loader's libFuzzer target with clang, ASan and UBSan in
# build-fuzz/ and runs it for about 30 s over the seed corpus in
# tools/fuzz/corpus. A crash, leak, sanitizer finding or a wrong number of
# reports (the target checks one per failure) fails the stage.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build="$root/build-fuzz"
seconds=${MURVO_FUZZ_SECONDS:-30}

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DMURVO_FUZZ=ON -DMURVO_SANITIZE=ON -DMURVO_TESTS=OFF -DMURVO_BENCH=OFF >/dev/null
cmake --build "$build" --target bmp_fuzzer -j "$(nproc)" >/dev/null

# New inputs go to a corpus of the build's own; the committed seeds stay as they are.
mkdir -p "$build/corpus"
log="$build/fuzz.log"
if ! "$build/bmp_fuzzer" -max_total_time="$seconds" -max_len=4096 -rss_limit_mb=3072 \
        -artifact_prefix="$build/" -print_final_stats=1 \
        "$build/corpus" "$root/tools/fuzz/corpus" >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "fuzz: bmp_fuzzer failed; the input is in $build/ (crash-*, leak-*, oom-*, timeout-*)" >&2
    exit 1
fi
grep -E "^stat::(number_of_executed_units|peak_rss_mb)" "$log" | sed 's/^/fuzz: /'
