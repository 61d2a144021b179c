# Bullet for the physics layer. With MURVO_BULLET_SOURCE empty (the Linux
# build) it is the system's library; otherwise LinearMath, BulletCollision and
# BulletDynamics are built here as static libraries from that source tree
# (scripts/bullet-source.sh unpacks Debian's own, the release the Linux build
# links), for targets Debian ships no Bullet for. Sets BULLET_INCLUDE_DIRS and
# BULLET_LIBRARIES either way.
set(MURVO_BULLET_SOURCE "" CACHE PATH "Bullet source tree to build for the target; empty for the system's Bullet")
if(MURVO_BULLET_SOURCE STREQUAL "")
  find_package(Bullet REQUIRED)
  return()
endif()

set(bulletSourceDir ${MURVO_BULLET_SOURCE}/src)
if(NOT EXISTS ${bulletSourceDir}/btBulletDynamicsCommon.h)
  message(FATAL_ERROR "MURVO_BULLET_SOURCE=${MURVO_BULLET_SOURCE} holds no Bullet source: "
    "scripts/bullet-source.sh DIR unpacks Debian's into DIR/bullet")
endif()
# Each folder holds exactly what Debian's library of the same name is built
# from; the default single precision, as Debian's libbullet-dev.
set(previousLibrary "")
foreach(part LinearMath BulletCollision BulletDynamics)
  file(GLOB_RECURSE partSources CONFIGURE_DEPENDS ${bulletSourceDir}/${part}/*.cpp)
  add_library(bullet_${part} STATIC ${partSources})
  target_include_directories(bullet_${part} SYSTEM PUBLIC ${bulletSourceDir})
  # Not our code: its warnings are not ours to fix. No fused multiply-adds
  # (which GCC makes by default where the target has them, as on arm64): the
  # throw is the same, bit for bit, on every target.
  target_compile_options(bullet_${part} PRIVATE -w -ffp-contract=off)
  if(previousLibrary)
    target_link_libraries(bullet_${part} PUBLIC ${previousLibrary})
  endif()
  set(previousLibrary bullet_${part})
endforeach()
set(BULLET_INCLUDE_DIRS ${bulletSourceDir})
set(BULLET_LIBRARIES bullet_BulletDynamics)
