# Installs the library's component into a folder of the build and checks
# what lands under include/quorvel: the public headers and nothing else,
# and that a program on <quorvel/quorvel.h> compiles against them alone.
#   cmake -DBUILD=<build dir> -DOUT=<folder> -DCXX=<compiler> -DEXPECTED=<a;b;...> -DPROGRAM=<source> -P installed_headers.cmake
file(REMOVE_RECURSE ${OUT})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --component dev --prefix ${OUT}
                OUTPUT_QUIET RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "cmake --install --component dev failed")
endif()
file(GLOB installed RELATIVE ${OUT}/include/quorvel ${OUT}/include/quorvel/*)
list(SORT installed)
list(SORT EXPECTED)
if(NOT installed STREQUAL EXPECTED)
    message(FATAL_ERROR "include/quorvel holds: ${installed}\nthe public headers are: ${EXPECTED}")
endif()
message(STATUS "include/quorvel: ${installed}")
execute_process(COMMAND ${CXX} -std=c++17 -fsyntax-only -Wall -Wextra -Werror -I${OUT}/include ${PROGRAM}
                RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "${PROGRAM} does not compile against the installed headers alone")
endif()
