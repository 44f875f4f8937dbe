# Cross build for another Linux machine with Debian's cross compilers, its
# programs run under qemu-user. The machine is QUORVEX_ARCH, named as Debian
# names it: arm64, armhf, i386, s390x (big-endian) or riscv64. Every
# executable is linked statically, so qemu needs no copy of the target's
# libraries to run it.
set(QUORVEX_ARCH "" CACHE STRING "Debian name of the machine to build for")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QUORVEX_ARCH)  # CMake's own checks too

# Each machine: Debian's name, the cross compiler's prefix, CMake's name for
# the processor, and qemu-user's emulator.
set(QUORVEX_MACHINES
    "arm64 aarch64-linux-gnu aarch64 qemu-aarch64"
    "armhf arm-linux-gnueabihf arm qemu-arm"
    "i386 i686-linux-gnu i686 qemu-i386"
    "s390x s390x-linux-gnu s390x qemu-s390x"
    "riscv64 riscv64-linux-gnu riscv64 qemu-riscv64")
set(QUORVEX_TRIPLET "")
foreach(machine IN LISTS QUORVEX_MACHINES)
    string(REPLACE " " ";" fields "${machine}")
    list(GET fields 0 name)
    if(name STREQUAL QUORVEX_ARCH)
        list(GET fields 1 QUORVEX_TRIPLET)
        list(GET fields 2 CMAKE_SYSTEM_PROCESSOR)
        list(GET fields 3 QUORVEX_QEMU)
    endif()
endforeach()
if(NOT QUORVEX_TRIPLET)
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
