# Makes the scene's textures: `cmake --build <dir> --target textures` rewrites assets/.
add_executable(make_textures ${CMAKE_CURRENT_LIST_DIR}/make_textures.cpp)
add_custom_target(textures
  COMMAND make_textures ${PROJECT_SOURCE_DIR}/assets
  COMMENT "Writing the scene textures into assets/")
