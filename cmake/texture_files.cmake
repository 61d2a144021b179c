# MURVO_TEXTURE_FILES: the texture files' names in loading order, read from
# the program's own list of them (scene/texture_files.h), for the page's
# package, the Debian package and the tests.
set(textureList ${PROJECT_SOURCE_DIR}/scene/texture_files.h)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${textureList})
file(STRINGS ${textureList} textureEntries REGEX "^ *{\"[^\"]+\", *[A-Z_]+},")
set(MURVO_TEXTURE_FILES "")
foreach(entry ${textureEntries})
  string(REGEX MATCH "\"([^\"]+)\"" name "${entry}")
  list(APPEND MURVO_TEXTURE_FILES ${CMAKE_MATCH_1})
endforeach()
list(LENGTH MURVO_TEXTURE_FILES textureCount)
if(NOT textureCount EQUAL 8)
  message(FATAL_ERROR "${textureList} lists ${textureCount} texture files, not eight: ${MURVO_TEXTURE_FILES}")
endif()
