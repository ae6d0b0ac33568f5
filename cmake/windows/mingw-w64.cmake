# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (POSIX threads, so std::thread and
# Qt's threads share one model). VORP_WINDOWS_PREFIX is where scripts/windows/toolchain installs
# Qt and the other libraries built for Windows.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triple}-g++-posix)
set(CMAKE_RC_COMPILER ${triple}-windres)
set(PKG_CONFIG_EXECUTABLE ${triple}-pkg-config CACHE FILEPATH "")

if(NOT VORP_WINDOWS_PREFIX AND DEFINED ENV{VORP_WINDOWS_PREFIX})
  set(VORP_WINDOWS_PREFIX $ENV{VORP_WINDOWS_PREFIX})
endif()
set(CMAKE_FIND_ROOT_PATH /usr/${triple} ${VORP_WINDOWS_PREFIX})
# The libraries built into the prefix carry pkg-config files; the MinGW pkg-config wrapper looks
# only in the MinGW root unless told.
if(VORP_WINDOWS_PREFIX)
  set(ENV{PKG_CONFIG_PATH} ${VORP_WINDOWS_PREFIX}/lib/pkgconfig)
endif()
# Programs (moc, rcc, the compilers) come from the build machine; libraries, headers and CMake
# packages only from the Windows side.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
