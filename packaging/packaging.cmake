# What `cmake --install` puts where, and the packages CPack makes of it: a
# Debian package on Linux, a .zip from the Windows cross build.
include(GNUInstallDirs)
# The program's files, and the library's for programmers (the dev
# component), which the Debian build packages apart.
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME program)

set(QUORVEX_EXAMPLES
    ${PROJECT_SOURCE_DIR}/examples/all-lit.txt
    ${PROJECT_SOURCE_DIR}/examples/centre.txt
    ${PROJECT_SOURCE_DIR}/examples/commas-dos.txt
    ${PROJECT_SOURCE_DIR}/examples/corner.txt)
set(QUORVEX_PACKAGING ${PROJECT_BINARY_DIR}/packaging)

if(WIN32)
    # A Windows user unpacks one folder: the program, the guide with the CR LF
    # that Windows editors expect, the licence and the examples side by side.
    configure_file(${PROJECT_SOURCE_DIR}/readme.txt ${QUORVEX_PACKAGING}/readme.txt @ONLY
                   NEWLINE_STYLE CRLF)
    configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${QUORVEX_PACKAGING}/LICENSE.txt @ONLY
                   NEWLINE_STYLE CRLF)
    install(TARGETS quorvex RUNTIME DESTINATION .)
    if(TARGET quorvel)
        install(TARGETS quorvel RUNTIME DESTINATION .)
    endif()
    install(FILES ${QUORVEX_PACKAGING}/readme.txt ${QUORVEX_PACKAGING}/LICENSE.txt DESTINATION .)
    set(QUORVEX_PAGE_DESTINATION .)
    install(FILES ${QUORVEX_EXAMPLES} DESTINATION examples)
    set(CPACK_GENERATOR ZIP)
    if(CMAKE_SIZEOF_VOID_P EQUAL 8)
        set(CPACK_PACKAGE_FILE_NAME quorvex-${PROJECT_VERSION}-win64)
    else()
        set(CPACK_PACKAGE_FILE_NAME quorvex-${PROJECT_VERSION}-win32)
    endif()
elseif(QUORVEX_PORTABLE)
    # The portable program unpacks to one folder too, to run from where it
    # lands: the program, its manual page, the guide, the licence, the examples.
    configure_file(${PROJECT_SOURCE_DIR}/doc/quorvex.1.in ${QUORVEX_PACKAGING}/quorvex.1 @ONLY)
    install(TARGETS quorvex RUNTIME DESTINATION .)
    install(FILES ${QUORVEX_PACKAGING}/quorvex.1 ${PROJECT_SOURCE_DIR}/readme.txt
                  ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION .)
    set(QUORVEX_PAGE_DESTINATION .)
    install(FILES ${QUORVEX_EXAMPLES} DESTINATION examples)
    set(CPACK_GENERATOR TGZ)
    set(CPACK_PACKAGE_FILE_NAME quorvex-${PROJECT_VERSION}-linux-${CMAKE_SYSTEM_PROCESSOR})
else()
    configure_file(${PROJECT_SOURCE_DIR}/doc/quorvex.1.in ${QUORVEX_PACKAGING}/quorvex.1 @ONLY)
    install(TARGETS quorvex RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(FILES ${QUORVEX_PACKAGING}/quorvex.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    # The companion beside the program, where it is built (see companion/).
    if(TARGET quorvel)
        configure_file(${PROJECT_SOURCE_DIR}/doc/quorvel.1.in ${QUORVEX_PACKAGING}/quorvel.1 @ONLY)
        install(TARGETS quorvel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
        install(FILES ${QUORVEX_PACKAGING}/quorvel.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    endif()
    install(FILES ${PROJECT_SOURCE_DIR}/readme.txt ${PROJECT_SOURCE_DIR}/LICENSE
            DESTINATION ${CMAKE_INSTALL_DOCDIR})
    install(FILES ${QUORVEX_EXAMPLES} DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
    set(QUORVEX_PAGE_DESTINATION ${CMAKE_INSTALL_DATADIR}/quorvex)
    set(CPACK_GENERATOR DEB)
endif()
if(QUORVEX_INSTALL_PAGE)
    install(FILES ${QUORVEX_PAGE_FILE} DESTINATION ${QUORVEX_PAGE_DESTINATION})
endif()

# The library for other programs, in its own component (the -dev package):
# the headers under include/quorvel, libquorvel.a and, where it is built,
# libquorvel.so.1 with its link libquorvel.so, the CMake package
# (find_package(Quorvel CONFIG), target Quorvel::quorvel, static unless the
# component shared or Quorvel_SHARED asks, with a version file) and the
# pkg-config files (quorvel.pc: the shared library where there is one,
# pkg-config --static the static one; quorvel-static.pc: the static one
# alone), all relative to the install prefix. The portable build is the
# program alone.
if(NOT QUORVEX_PORTABLE)
    include(CMakePackageConfigHelpers)
    set(QUORVEL_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Quorvel)
    list(TRANSFORM QUORVEL_HEADERS PREPEND ${PROJECT_SOURCE_DIR}/solver/include/quorvel/ OUTPUT_VARIABLE headers)
    install(FILES ${headers} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/quorvel COMPONENT dev)
    install(TARGETS quorvel_solver EXPORT QuorvelTargets
            ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev)
    if(TARGET quorvel_shared)
        install(TARGETS quorvel_shared EXPORT QuorvelTargets
                LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev)
    endif()
    install(EXPORT QuorvelTargets NAMESPACE Quorvel:: DESTINATION ${QUORVEL_CMAKE_DIR}
            COMPONENT dev)
    configure_file(${PROJECT_SOURCE_DIR}/packaging/QuorvelConfig.cmake.in
                   ${QUORVEX_PACKAGING}/QuorvelConfig.cmake COPYONLY)
    write_basic_package_version_file(${QUORVEX_PACKAGING}/QuorvelConfigVersion.cmake
                                     COMPATIBILITY SameMajorVersion)
    install(FILES ${QUORVEX_PACKAGING}/QuorvelConfig.cmake
                  ${QUORVEX_PACKAGING}/QuorvelConfigVersion.cmake
            DESTINATION ${QUORVEL_CMAKE_DIR} COMPONENT dev)
    # The pkg-config file finds the prefix from where it lies, so that the
    # tree works wherever it is installed (--prefix, DESTDIR, a .zip
    # unpacked anywhere): as many folders up as the library's folder is deep.
    if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
        set(QUORVEL_PC_PREFIX ${CMAKE_INSTALL_PREFIX})
    else()
        file(RELATIVE_PATH QUORVEL_PC_UP /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
        string(REGEX REPLACE "/$" "" QUORVEL_PC_UP "${QUORVEL_PC_UP}")
        set(QUORVEL_PC_PREFIX "\${pcfiledir}/${QUORVEL_PC_UP}")
    endif()
    # The static library has no record of what it links, so a program
    # names the threads it needs on its own link line: -pthread wherever
    # they are POSIX threads (a C library that holds them ignores it). The
    # shared library names them itself, so only a static link needs them
    # (Libs.private, which pkg-config --static adds).
    set(QUORVEL_PC_THREADS "")
    if(CMAKE_USE_PTHREADS_INIT)
        set(QUORVEL_PC_THREADS " -pthread")
    endif()
    # quorvel.pc links the shared library where it is installed (-lquorvel
    # finds libquorvel.so before libquorvel.a), and the static one under
    # pkg-config --static (-l:libquorvel.a, which the linker takes by its
    # name); quorvel-static.pc is the static one by either.
    if(TARGET quorvel_shared)
        set(QUORVEL_PC_LIBS "-lquorvel")
        set(QUORVEL_PC_LIBS_PRIVATE "${QUORVEL_PC_THREADS}")
    else()
        set(QUORVEL_PC_LIBS "-lquorvel${QUORVEL_PC_THREADS}")
        set(QUORVEL_PC_LIBS_PRIVATE "")
    endif()
    set(QUORVEL_PC_NAME quorvel)
    configure_file(${PROJECT_SOURCE_DIR}/packaging/quorvel.pc.in ${QUORVEX_PACKAGING}/quorvel.pc
                   @ONLY)
    set(QUORVEL_PC_NAME quorvel-static)
    set(QUORVEL_PC_LIBS "-l:${CMAKE_STATIC_LIBRARY_PREFIX}quorvel${CMAKE_STATIC_LIBRARY_SUFFIX}${QUORVEL_PC_THREADS}")
    set(QUORVEL_PC_LIBS_PRIVATE "")
    configure_file(${PROJECT_SOURCE_DIR}/packaging/quorvel.pc.in ${QUORVEX_PACKAGING}/quorvel-static.pc
                   @ONLY)
    install(FILES ${QUORVEX_PACKAGING}/quorvel.pc ${QUORVEX_PACKAGING}/quorvel-static.pc
            DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT dev)
endif()

# The Debian changelog names the version it describes; it must be this one.
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/changelog QUORVEX_CHANGELOG_TOP LIMIT_COUNT 1)
if(NOT QUORVEX_CHANGELOG_TOP MATCHES "^quorvex \\(${PROJECT_VERSION}\\) ")
    message(FATAL_ERROR "packaging/changelog starts with \"${QUORVEX_CHANGELOG_TOP}\", "
                        "not with version ${PROJECT_VERSION}: add an entry for it")
endif()

# Debian's copyright file, in its machine-readable form, with the licence
# text taken from LICENSE (a blank line becomes " .").
file(READ ${PROJECT_SOURCE_DIR}/LICENSE QUORVEX_LICENSE)
string(REGEX REPLACE "^MIT License\n\n[^\n]*\n\n" "" QUORVEX_LICENSE "${QUORVEX_LICENSE}")
string(REGEX REPLACE "\n+$" "" QUORVEX_LICENSE "${QUORVEX_LICENSE}")
string(REPLACE "\n\n" "\n.\n" QUORVEX_LICENSE "${QUORVEX_LICENSE}")
string(REPLACE "\n" "\n " QUORVEX_LICENSE "${QUORVEX_LICENSE}")
file(WRITE ${QUORVEX_PACKAGING}/copyright
     "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
     "Upstream-Name: quorvex\n"
     "Upstream-Contact: Quorvel developers <quorvel@example.org>\n"
     "\n"
     "Files: *\n"
     "Copyright: 2026 the Quorvel developers\n"
     "License: Expat\n"
     " ${QUORVEX_LICENSE}\n")

set(CPACK_PACKAGE_NAME quorvex)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "the Quorvel developers")
set(CPACK_PACKAGE_CONTACT "Quorvel developers <quorvel@example.org>")
# Debian's packages share this summary (CPack takes one for all of them);
# each package's description says what it holds.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "solvers for the toggle puzzle")
# Debian shows the description as lines of its own, so it is wrapped here.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "The toggle puzzle is a square of 25 lights, each with a button that"
    "flips its own light and its orthogonal neighbours. Given a puzzle file"
    "with the starting pattern, quorvex prints which buttons to press to turn"
    "every light off, or says that the board cannot be solved."
    ""
    "The answer comes from one fixed GF(2) product and is checked by playing"
    "it before it is printed. Every line of output ends in CR LF, as on the"
    "DOS and Windows consoles the program was made for."
    ""
    "Beside it, quorvel solves boards of any size from a board file or"
    "standard input, up to 65536 x 65536 under the plain rule: the fewest"
    "presses (proven where the answers are few enough to go through, else"
    "the best found with a bound), every answer or their number, the reason"
    "a board has none and the fewest lights to change, as text or JSON; and"
    "the puzzle's family, up to 4096 x 4096 under every other rule: edges"
    "that wrap round, other press shapes, up to nine colours and any goal"
    "colour. It solves the puzzle on graphs too, and counts graphs by their"
    "number of answers.")
set(CPACK_DEBIAN_PROGRAM_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Three Debian packages: the program's, the library's for programmers and,
# where it is built, the Python module's. The archives (the Windows .zip)
# hold the programs in one folder.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_PROGRAM_PACKAGE_NAME quorvex)
set(CPACK_DEBIAN_DEV_PACKAGE_NAME libquorvel-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
string(JOIN "\n" CPACK_DEBIAN_DEV_DESCRIPTION
    "The toggle puzzle is a board of lights, each with a button that flips its"
    "own light and its orthogonal neighbours. The Quorvel library solves it on"
    "any board from 1 x 1 to 65536 x 65536: the fewest presses (proven where"
    "the answers are few enough to go through), every answer one at a time,"
    "and the quiet sets that show why a board has none. It solves the"
    "puzzle's family too, on boards up to 4096 x 4096 under every other rule:"
    "edges that wrap round, other press shapes, lights of up to nine colours"
    "and any goal colour, exactly over the integers mod the number of colours;"
    "and the puzzle on any graph. Pure C++ with no output of its own and no"
    "exceptions of its own: its calls over the caller's storage allocate"
    "nothing, and its Puzzle class allocates only in std::vector."
    ""
    "This package holds the headers (<quorvel/...>), the shared library"
    "libquorvel.so.1 with its link libquorvel.so, the static libquorvel.a,"
    "the CMake package (find_package(Quorvel CONFIG), target Quorvel::quorvel,"
    "static unless the component shared is asked for) and the pkg-config"
    "files quorvel.pc and quorvel-static.pc.")
# Its shared library: a shlibs file naming this package (CPack makes one
# for each package with a library of a SONAME: this one alone), and the
# trigger that runs ldconfig.
if(TARGET quorvel_shared)
    set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
    set(CPACK_DEBIAN_DEV_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/packaging/dev/triggers)
endif()
# The Python module, where it is built: its extension is for the one
# python3 it was built with, whose minor version it names.
set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME python3-quorvel)
set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
if(QUORVEL_PYTHON)
    set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS
        "python3 (>= ${Python3_VERSION_MAJOR}.${Python3_VERSION_MINOR}~), python3 (<< ${Python3_VERSION_MAJOR}.${Python3_VERSION_MINOR}.99~), python3-numpy")
endif()
string(JOIN "\n" CPACK_DEBIAN_PYTHON_DESCRIPTION
    "The toggle puzzle is a board of lights, each with a button that steps its"
    "own light and its neighbours to the next colour. The Python module"
    "quorvel solves it for every rule (press shapes, edges that wrap round, up"
    "to nine colours, any goal colour) on boards from 1 x 1 to 65536 x 65536"
    "under the plain rule and to 4096 x 4096 under every other one, and on"
    "any graph, with boards in and out as NumPy arrays: an answer, the fewest"
    "presses (with whether they are proven), every answer, their exact"
    "number, why a board has none, the fewest lights to change, and boards of"
    "an exact difficulty from a seed. Each bad argument raises an exception"
    "named after its cause; boards show themselves as pictures in notebooks.")
# A cross build packages for the machine it builds for (Debian's name for it);
# natively CPack asks dpkg.
if(QUORVEX_ARCH)
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${QUORVEX_ARCH})
endif()
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# What Debian asks beyond `cmake --install`: the copyright file, a
# compressed changelog and manual page, and the lintian override for the
# static link. packaging/finish_deb.cmake adds them to CPack's staging tree.
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/packaging/finish_deb.cmake)
# Handed to that script through CPack's configuration.
set(CPACK_QUORVEX_SOURCE ${PROJECT_SOURCE_DIR}/packaging)
set(CPACK_QUORVEX_COPYRIGHT ${QUORVEX_PACKAGING}/copyright)
set(CPACK_QUORVEX_STATIC ${QUORVEX_STATIC})
set(CPACK_QUORVEX_DOCDIR ${CMAKE_INSTALL_DOCDIR})
set(CPACK_QUORVEX_MANDIR ${CMAKE_INSTALL_MANDIR})

include(CPack)
