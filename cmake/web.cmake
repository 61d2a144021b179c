# The page: murvo.html from our own shell (platform/web/web_shell.html) with
# murvo.js and murvo.wasm beside it, and the eight textures packed as preload
# data (textures.data, loaded by textures.js) that the BMP loader reads from
# the in-memory file system, so the program finds them in its working folder
# as on the desktop.
set(webShell ${PROJECT_SOURCE_DIR}/platform/web/web_shell.html)
set_target_properties(murvo PROPERTIES SUFFIX ".html")
set_property(TARGET murvo APPEND PROPERTY LINK_DEPENDS ${webShell})

# The page is downloaded on every visit, and the physics step and the
# drawing take a small part of each frame's 23 ms: everything is built for
# size. Nothing catches exceptions, so a throw could only end the program;
# built without them, the same error aborts it, and the page sheds the
# unwinding support.
foreach(target murvo murvo_app murvo_platform murvo_page murvo_image murvo_physics murvo_scene
               bullet_LinearMath bullet_BulletCollision bullet_BulletDynamics)
  target_compile_options(${target} PRIVATE -Oz -fno-exceptions)
endforeach()

# ASYNCIFY instruments every function that may be on the stack when the
# program suspends, and every function that makes an indirect call may be,
# which is most of Bullet. Bullet and the physics layer over it never reach
# the platform, so they are never on that stack: left out, they keep their
# plain code, and what ASYNCIFY adds to the program shrinks to a fifth. A
# name missed here only costs size; a function named here must never suspend.
set(asyncifyRemove
  # Bullet's classes, functions and templates, and its file-local helpers.
  "bt*" "void bt*" "gjkepa2_impl::*" "InplaceSolverIslandCallback::*" "DebugDrawcallback::*"
  "non-virtual thunk to DebugDrawcallback::*" "BroadphaseRayTester::*"
  "ProcessTrianglesAction::*" "ProcessVBoundsAction::*" "SphereTriangleDetector::*"
  "recursedeletenode(*)" "removeleaf(*)" "insertleaf(*)" "void gridRaycast*"
  # The physics layer (physics/): the ne... interface and what it calls back.
  "ne*" "UpdateBodyBounds(*)" "(anonymous namespace)::KeepUnsupportedAwake(*)")
list(JOIN asyncifyRemove "," asyncifyRemove)

target_link_options(murvo PRIVATE
  --shell-file ${webShell}
  -Oz
  -fno-exceptions
  # The main loop runs as written; the platform's frame wait, message
  # wait, clock and message box suspend it to give the browser its turns.
  -sASYNCIFY
  -sASYNCIFY_STACK_SIZE=65536
  "-sASYNCIFY_REMOVE=[${asyncifyRemove}]"
  # The page starts main itself and learns from the promise when the
  # program has ended (a main that suspended never reaches exit()).
  -sINVOKE_RUN=0
  -sEXPORTED_FUNCTIONS=['_main']
  -sEXPORTED_RUNTIME_METHODS=['ccall']
  # The textures arrive as a data package of their own.
  -sFORCE_FILESYSTEM=1
  -sALLOW_MEMORY_GROWTH=1
  -sMIN_WEBGL_VERSION=1
  -sMAX_WEBGL_VERSION=1
  -sENVIRONMENT=web
  # The smaller allocator: the program allocates little once running.
  -sMALLOC=emmalloc
  # Every browser with WebGL decodes UTF-8 itself.
  -sTEXTDECODER=2
  # Our page is small and readable as it is.
  -sMINIFY_HTML=0
)

# The page's JavaScript modules joined into one script that the program
# runs before it starts, as Module.murvo: page.mjs and what it imports, in
# turn; the joiner names the files it read in a depfile, so a change to any
# of them joins again.
set(pageScript ${CMAKE_BINARY_DIR}/murvo_page.js)
find_program(MURVO_NODE NAMES node nodejs REQUIRED)
add_custom_command(
  OUTPUT ${pageScript}
  COMMAND ${MURVO_NODE} ${PROJECT_SOURCE_DIR}/platform/web/join_modules.mjs ${pageScript}
          ${PROJECT_SOURCE_DIR}/platform/web/js/connect.js ${PROJECT_SOURCE_DIR}/platform/web/js/page.mjs
          --depfile ${pageScript}.d
  DEPENDS ${PROJECT_SOURCE_DIR}/platform/web/join_modules.mjs ${PROJECT_SOURCE_DIR}/platform/web/js/connect.js
          ${PROJECT_SOURCE_DIR}/platform/web/js/page.mjs
  DEPFILE ${pageScript}.d
  COMMENT "Joining the page's modules"
  VERBATIM)
add_custom_target(murvo_page_script DEPENDS ${pageScript})
add_dependencies(murvo murvo_page_script)
set_property(TARGET murvo APPEND PROPERTY LINK_DEPENDS ${pageScript})
target_link_options(murvo PRIVATE --pre-js ${pageScript})

set(textureArguments "")
set(textureFiles "")
foreach(texture ${MURVO_TEXTURE_FILES})
  list(APPEND textureArguments ${PROJECT_SOURCE_DIR}/assets/${texture}@${texture})
  list(APPEND textureFiles ${PROJECT_SOURCE_DIR}/assets/${texture})
endforeach()
# The loader names the data file as the packer was given it: a name
# relative to the build folder, so the page is the same wherever it is built.
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/textures.data ${CMAKE_BINARY_DIR}/textures.js
  COMMAND ${EMSCRIPTEN_ROOT_PATH}/tools/file_packager textures.data
          --preload ${textureArguments} --js-output=textures.js
  COMMAND ${CMAKE_COMMAND} -DDATA=textures.data -DLOADER=textures.js
          -P ${PROJECT_SOURCE_DIR}/cmake/fixed_package_uuid.cmake
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
  DEPENDS ${textureFiles}
  COMMENT "Packing the textures"
  VERBATIM)
add_custom_target(murvo_textures ALL DEPENDS ${CMAKE_BINARY_DIR}/textures.data)
