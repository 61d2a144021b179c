# The dice scene at 800 x 600 in the real loop: frame work and its split,
# frame spacing and processor time, and a restart. Needs a display:
#   tests/with_display.sh build/bench_scene
add_executable(bench_scene ${CMAKE_CURRENT_LIST_DIR}/scene_frames.cpp)
target_link_libraries(bench_scene PRIVATE murvo_app benchmark::benchmark)
target_compile_definitions(bench_scene PRIVATE MURVO_ASSETS_DIR="${PROJECT_SOURCE_DIR}/assets")
# The benchmark times the scene's glClear and glFinish through wrappers of its own.
target_link_options(bench_scene PRIVATE -Wl,--wrap=glClear -Wl,--wrap=glFinish)
