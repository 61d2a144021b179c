add_executable(bmp2ppm bmp2ppm.cpp)
target_link_libraries(bmp2ppm PRIVATE murvo_image)

# libFuzzer target over the loader; scripts/test.d/fuzz.sh builds and runs it.
if(MURVO_FUZZ)
  add_executable(bmp_fuzzer fuzz/bmp_fuzzer.cpp)
  target_compile_options(bmp_fuzzer PRIVATE -fsanitize=fuzzer)
  target_link_options(bmp_fuzzer PRIVATE -fsanitize=fuzzer)
  target_link_libraries(bmp_fuzzer PRIVATE murvo_image)
endif()
