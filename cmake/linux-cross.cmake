# Cross build for another Linux machine with Debian's cross compilers, its
# programs run under qemu-user. The machine is QUORVEX_ARCH, named as Debian
# names it: arm64, armhf, i386, s390x (big-endian) or riscv64. Every
# executable is linked statically, so qemu needs no copy of the target's
# libraries to run it.
set(QUORVEX_ARCH "" CACHE STRING "Debian name of the machine to build for")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QUORVEX_ARCH)  # CMake's own checks too

if(QUORVEX_ARCH STREQUAL "arm64")
    set(QUORVEX_TRIPLET aarch64-linux-gnu)
    set(CMAKE_SYSTEM_PROCESSOR aarch64)
    set(QUORVEX_QEMU qemu-aarch64)
elseif(QUORVEX_ARCH STREQUAL "armhf")
    set(QUORVEX_TRIPLET arm-linux-gnueabihf)
    set(CMAKE_SYSTEM_PROCESSOR arm)
    set(QUORVEX_QEMU qemu-arm)
elseif(QUORVEX_ARCH STREQUAL "i386")
    set(QUORVEX_TRIPLET i686-linux-gnu)
    set(CMAKE_SYSTEM_PROCESSOR i686)
    set(QUORVEX_QEMU qemu-i386)
elseif(QUORVEX_ARCH STREQUAL "s390x")
    set(QUORVEX_TRIPLET s390x-linux-gnu)
    set(CMAKE_SYSTEM_PROCESSOR s390x)
    set(QUORVEX_QEMU qemu-s390x)
elseif(QUORVEX_ARCH STREQUAL "riscv64")
    set(QUORVEX_TRIPLET riscv64-linux-gnu)
    set(CMAKE_SYSTEM_PROCESSOR riscv64)
    set(QUORVEX_QEMU qemu-riscv64)
else()
    message(FATAL_ERROR "QUORVEX_ARCH is \"${QUORVEX_ARCH}\"; "
                        "give one of arm64, armhf, i386, s390x, riscv64")
endif()

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${QUORVEX_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${QUORVEX_TRIPLET}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${QUORVEX_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

find_program(QUORVEX_QEMU_PROGRAM NAMES ${QUORVEX_QEMU} ${QUORVEX_QEMU}-static)
if(QUORVEX_QEMU_PROGRAM)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${QUORVEX_QEMU_PROGRAM})
endif()
