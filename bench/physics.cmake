# The dice world: stepping a whole throw, and building plus destroying it.
add_executable(bench_physics ${CMAKE_CURRENT_SOURCE_DIR}/physics_throw.cpp)
target_link_libraries(bench_physics PRIVATE murvo_scene murvo_physics benchmark::benchmark_main)
