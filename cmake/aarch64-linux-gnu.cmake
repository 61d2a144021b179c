# Cross-builds for 64-bit ARM Linux with Debian's cross compiler
# (crossbuild-essential-arm64) against Debian's arm64 libraries, installed
# beside the machine's own through multiarch (libsdl2-dev:arm64, ...).
# Programs built here run through qemu-aarch64, which finds the arm64
# loader and libraries where multiarch puts them.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(MURVO_CROSS_TRIPLE aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${MURVO_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${MURVO_CROSS_TRIPLE}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${MURVO_CROSS_TRIPLE})
set(PKG_CONFIG_EXECUTABLE ${MURVO_CROSS_TRIPLE}-pkg-config CACHE FILEPATH "pkg-config for the target's libraries")

set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64)
