# Writes the Windows icon resource and the desktop icons from the icon pixels:
#   build/make_icon platform/win32/window_icon.ico
#   build/make_icon murvo.png 48
#   build/make_icon platform/web/icons/icon-maskable-512.png 512 maskable
find_package(ZLIB REQUIRED)
add_executable(make_icon ${CMAKE_CURRENT_LIST_DIR}/make_icon.cpp)
target_link_libraries(make_icon PRIVATE murvo_platform ZLIB::ZLIB)
