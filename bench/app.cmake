add_library(first_frame_probe SHARED ${CMAKE_CURRENT_LIST_DIR}/first_frame_probe.c)
target_link_libraries(first_frame_probe PRIVATE ${CMAKE_DL_LIBS})
add_executable(bench_first_frame ${CMAKE_CURRENT_LIST_DIR}/first_frame.cpp)
# The baseline of bench/desktop_cpu.sh: a bare window that clears and swaps
# at every frame.
add_executable(bench_bare_window ${CMAKE_CURRENT_LIST_DIR}/bare_window.cpp)
target_link_libraries(bench_bare_window PRIVATE SDL2::SDL2 OpenGL::GL)
