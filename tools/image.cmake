add_executable(bmp2ppm bmp2ppm.cpp)
target_link_libraries(bmp2ppm PRIVATE murvo_image)

# libFuzzer target over the loader, and its run as the fuzz tree's one test
# (the fuzz preset; scripts/test.d/20-fuzz.sh): MURVO_FUZZ_SECONDS over the
# committed seeds. New inputs go to a corpus of the build's own, and an
# input that fails is kept in the build folder (crash-*, leak-*, oom-*,
# timeout-*). A crash, leak, sanitizer finding or a wrong number of reports
# (the target checks one per failure) fails it.
if(MURVO_FUZZ)
  add_executable(bmp_fuzzer fuzz/bmp_fuzzer.cpp)
  target_compile_options(bmp_fuzzer PRIVATE -fsanitize=fuzzer)
  target_link_options(bmp_fuzzer PRIVATE -fsanitize=fuzzer)
  target_link_libraries(bmp_fuzzer PRIVATE murvo_image)

  set(MURVO_FUZZ_SECONDS 30 CACHE STRING "How long the fuzz test runs, in seconds")
  set(fuzzCorpus ${CMAKE_BINARY_DIR}/corpus)
  file(MAKE_DIRECTORY ${fuzzCorpus})
  add_test(NAME fuzz.bmp_loader
    COMMAND bmp_fuzzer -max_total_time=${MURVO_FUZZ_SECONDS} -max_len=4096 -rss_limit_mb=3072
            -artifact_prefix=${CMAKE_BINARY_DIR}/ -print_final_stats=1
            ${fuzzCorpus} ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/corpus)
  math(EXPR fuzzTimeout "${MURVO_FUZZ_SECONDS} + 300")
  set_tests_properties(fuzz.bmp_loader PROPERTIES TIMEOUT ${fuzzTimeout})
endif()
