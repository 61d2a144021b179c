# Writes the Windows icon resource from the icon pixels:
#   build/make_icon platform/window_icon.ico
add_executable(make_icon ${CMAKE_CURRENT_LIST_DIR}/make_icon.cpp)
target_link_libraries(make_icon PRIVATE murvo_platform)
