# The dice scene at 800 x 600: frame work before the wait, a restart, and
# the spacing of presented frames. Needs a display:
#   tests/with_display.sh build/bench_scene
add_executable(bench_scene ${CMAKE_CURRENT_LIST_DIR}/scene_frames.cpp)
target_link_libraries(bench_scene PRIVATE murvo_app benchmark::benchmark)
target_compile_definitions(bench_scene PRIVATE MURVO_ASSETS_DIR="${PROJECT_SOURCE_DIR}/assets")
