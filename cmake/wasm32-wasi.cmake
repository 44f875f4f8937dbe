# The page's WebAssembly module: clang with Debian's wasi-libc, which finds
# its headers and libraries under the wasm32-wasi target by itself. The
# module starts no program (no main, no WASI calls): it is a set of exported
# functions over its own memory, see web/exports.h.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR wasm32)

find_program(QUORVEX_WASM_CXX NAMES clang++-14 clang++ REQUIRED)
set(CMAKE_CXX_COMPILER ${QUORVEX_WASM_CXX})
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)
set(CMAKE_EXECUTABLE_SUFFIX_CXX .wasm)
# A test program would need a main; the checks need only compile.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
# The page has a size to keep to: the smallest code clang makes.
set(CMAKE_CXX_FLAGS_MINSIZEREL "-Oz -DNDEBUG" CACHE STRING "Flags for the page's MinSizeRel build")
