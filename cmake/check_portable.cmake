# Fails when the portable program takes from the C library anything beyond
# the few system calls and string functions it needs. Reads the linker's map
# (-Wl,-Map): for every library member pulled in, it names the file and the
# symbol that asked for it; those asked for by the program's own objects are
# the program's references.
#
#   cmake -DMAP=quorvex.map -P cmake/check_portable.cmake
set(ALLOWED
    open read write close fstat __errno_location  # the system calls
    strlen strcspn memcpy memmove memset)         # the string functions
file(STRINGS ${MAP} lines)
set(references "")
set(member "")
foreach(line IN LISTS lines)
    if(line MATCHES "^Allocating common symbols|^Discarded input sections|^Memory Configuration")
        break()
    endif()
    # "member", then "   referrer (symbol)" on the same line or the next
    if(line MATCHES "^([^ \t][^ \t]*)")
        set(member "${CMAKE_MATCH_1}")
    endif()
    # the symbol may be a C++ name with parentheses of its own
    # (the program's own libraries: libquorvex_*.a and the solver's libquorvel.a)
    if(line MATCHES "[ \t](libquorve(x_|l)[^ \t]*|[^ \t]*quorvex\\.dir[^ \t]*) \\((.*)\\)$")
        set(symbol "${CMAKE_MATCH_3}")
        if(NOT member MATCHES "libquorve(x_|l)")
            list(APPEND references "${symbol}")
        endif()
    endif()
endforeach()
list(REMOVE_DUPLICATES references)
list(SORT references)
set(unexpected ${references})
list(REMOVE_ITEM unexpected ${ALLOWED})
message(STATUS "the portable program takes from the C library: ${references}")
if(unexpected)
    message(FATAL_ERROR "the portable program references ${unexpected}, beyond ${ALLOWED}")
endif()
