# Cross build for 64-bit Windows with Debian's mingw-w64 (the posix thread
# flavour, for std::thread and std::mutex). scripts/windows.sh passes the
# library prefix as TOVALINE_WIN_PREFIX.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(TOVALINE_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TOVALINE_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TOVALINE_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${TOVALINE_MINGW}-windres)
set(CMAKE_AR ${TOVALINE_MINGW}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${TOVALINE_MINGW}-ranlib CACHE FILEPATH "")

list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TOVALINE_WIN_PREFIX)
set(CMAKE_FIND_ROOT_PATH /usr/${TOVALINE_MINGW} ${TOVALINE_WIN_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config answers from the cross prefix only, never from the host.
if(TOVALINE_WIN_PREFIX)
  set(ENV{PKG_CONFIG_LIBDIR} "${TOVALINE_WIN_PREFIX}/lib/pkgconfig")
  set(ENV{PKG_CONFIG_PATH} "")
endif()

# Tests and tools run under Wine when CMake runs them.
find_program(TOVALINE_WINE NAMES wine64 wine)
if(TOVALINE_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TOVALINE_WINE})
endif()
