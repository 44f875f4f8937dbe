# Cross build for Windows with Debian's MinGW-w64: 64-bit by default
# (g++-mingw-w64-x86-64), 32-bit with QUORVEX_WINDOWS_ARCH=i686
# (g++-mingw-w64-i686). The posix thread flavour, so that std::thread is
# there; every executable is linked statically, so that it needs no DLL
# beyond Windows' own, and the tests run under Wine when it is installed (a
# 32-bit program needs Wine's 32-bit half, Debian's wine32:i386).
set(QUORVEX_WINDOWS_ARCH x86_64 CACHE STRING "x86_64 for 64-bit Windows, i686 for 32-bit")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QUORVEX_WINDOWS_ARCH)  # CMake's own checks too
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${QUORVEX_WINDOWS_ARCH})

set(QUORVEX_MINGW_TRIPLET ${QUORVEX_WINDOWS_ARCH}-w64-mingw32)
set(CMAKE_C_COMPILER ${QUORVEX_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QUORVEX_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${QUORVEX_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${QUORVEX_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# Debian's wine64 package keeps its loader out of PATH. The tests get a Wine
# prefix of their own in the build tree, so they neither need nor touch the
# user's, and Wine's debug chatter is off so standard error stays ours.
find_program(QUORVEX_WINE NAMES wine64 wine PATHS /usr/lib/wine)
if(QUORVEX_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR
        ${CMAKE_COMMAND} -E env WINEPREFIX=${CMAKE_BINARY_DIR}/wine WINEDEBUG=-all ${QUORVEX_WINE})
endif()
