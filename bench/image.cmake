add_executable(bench_image bmp_decode_bench.cpp bmp_stb_peer.cpp)
target_link_libraries(bench_image PRIVATE murvo_image benchmark::benchmark)
