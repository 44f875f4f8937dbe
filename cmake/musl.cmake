# Toolchain file of the portable build: g++ with Debian's musl (the
# musl-tools package, or musl installed under /usr/local/musl). Every source
# is compiled against musl's headers alone (-nostdinc; they need no others,
# not even the compiler's), and a program is linked statically from musl's
# start files and C library and the compiler's runtime support, with nothing
# of glibc or of the C++ library. The portable preset pairs it with
# QUORVEX_PORTABLE.
set(CMAKE_CXX_COMPILER g++)
set(QUORVEX_MUSL ON)

set(QUORVEX_MUSL_TRIPLET ${CMAKE_HOST_SYSTEM_PROCESSOR}-linux-musl)
find_path(QUORVEX_MUSL_INCLUDE stdint.h
          PATHS /usr/include/${QUORVEX_MUSL_TRIPLET} /usr/lib/musl/include /usr/local/musl/include
          NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
find_path(QUORVEX_MUSL_LIB crt1.o
          PATHS /usr/lib/${QUORVEX_MUSL_TRIPLET} /usr/lib/musl/lib /usr/local/musl/lib
          NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT QUORVEX_MUSL_INCLUDE OR NOT QUORVEX_MUSL_LIB)
    message(FATAL_ERROR "The portable build needs musl's headers and libraries "
                        "(Debian and Ubuntu: sudo apt-get install musl-tools)")
endif()

# The compiler's start and end files for a static program.
function(quorvex_compiler_file name variable)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${name}
                    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    set(${variable} ${path} PARENT_SCOPE)
endfunction()
quorvex_compiler_file(crtbeginT.o QUORVEX_CRTBEGIN)
quorvex_compiler_file(crtend.o QUORVEX_CRTEND)

set(CMAKE_CXX_FLAGS_INIT "-nostdinc -isystem ${QUORVEX_MUSL_INCLUDE} -fno-exceptions -fno-rtti")
set(CMAKE_CXX_LINK_EXECUTABLE
    "<CMAKE_CXX_COMPILER> <FLAGS> <CMAKE_CXX_LINK_FLAGS> <LINK_FLAGS> -static -nostdlib \
${QUORVEX_MUSL_LIB}/crt1.o ${QUORVEX_MUSL_LIB}/crti.o ${QUORVEX_CRTBEGIN} \
<OBJECTS> -o <TARGET> <LINK_LIBRARIES> \
-L${QUORVEX_MUSL_LIB} -Wl,--start-group -lc -lgcc -lgcc_eh -Wl,--end-group \
${QUORVEX_CRTEND} ${QUORVEX_MUSL_LIB}/crtn.o")
