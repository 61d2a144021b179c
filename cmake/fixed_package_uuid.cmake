# Emscripten's packer gives each package a random uuid, which only its
# preload cache in IndexedDB reads, and the page does not use that cache.
# The loader takes one made from the data instead, so that two builds of
# the same textures give the same bytes.
# Usage: cmake -DDATA=textures.data -DLOADER=textures.js -P fixed_package_uuid.cmake
file(SHA256 "${DATA}" digest)
string(SUBSTRING "${digest}" 0 8 part1)
string(SUBSTRING "${digest}" 8 4 part2)
string(SUBSTRING "${digest}" 12 4 part3)
string(SUBSTRING "${digest}" 16 4 part4)
string(SUBSTRING "${digest}" 20 12 part5)
file(READ "${LOADER}" loader)
string(REGEX REPLACE "\"package_uuid\": \"[0-9a-f-]+\"" "\"package_uuid\": \"${part1}-${part2}-${part3}-${part4}-${part5}\""
       fixed "${loader}")
if(fixed STREQUAL loader)
  message(FATAL_ERROR "fixed_package_uuid: no package uuid in ${LOADER}")
endif()
file(WRITE "${LOADER}" "${fixed}")
