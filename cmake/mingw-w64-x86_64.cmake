# Cross-building for 64-bit Windows with Debian's mingw-w64 (package g++-mingw-w64-x86-64):
#   cmake -S src/plugins/capture_bridge/win32 -B build-windows \
#         -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VELTARO_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VELTARO_MINGW_PREFIX}-gcc)
set(CMAKE_CXX_COMPILER ${VELTARO_MINGW_PREFIX}-g++)
set(CMAKE_RC_COMPILER ${VELTARO_MINGW_PREFIX}-windres)

# Headers and libraries come from the Windows sysroot only, never from the Linux system; programs
# (code generators and the like) are the build machine's own.
set(CMAKE_FIND_ROOT_PATH /usr/${VELTARO_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
