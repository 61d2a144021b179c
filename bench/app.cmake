add_library(first_frame_probe SHARED ${CMAKE_CURRENT_LIST_DIR}/first_frame_probe.c)
target_link_libraries(first_frame_probe PRIVATE ${CMAKE_DL_LIBS})
add_executable(bench_first_frame ${CMAKE_CURRENT_LIST_DIR}/first_frame.cpp)
