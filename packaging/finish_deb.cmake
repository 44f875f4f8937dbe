# Run by CPack after it has installed the files into its staging tree and
# before it builds the package. For the Debian package only: adds the
# copyright file, the changelog (compressed), the lintian override for a
# static program, and compresses the manual page, as Debian's policy asks.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
    return()
endif()

# Without components the tree to package is the staging directory's
# install prefix.
set(root ${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})
set(doc ${root}/${CPACK_QUORVEX_DOCDIR})
set(man ${root}/${CPACK_QUORVEX_MANDIR}/man1)

function(gzip_file file)
    execute_process(COMMAND gzip -9n -f ${file} RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "gzip failed on ${file}")
    endif()
endfunction()

# file(INSTALL) would add CPack's DESTDIR a second time, so plain copies.
function(add_file from to)
    get_filename_component(directory ${to} DIRECTORY)
    file(MAKE_DIRECTORY ${directory})
    file(COPY_FILE ${from} ${to})
    file(CHMOD ${to} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endfunction()

add_file(${CPACK_QUORVEX_COPYRIGHT} ${doc}/copyright)
add_file(${CPACK_QUORVEX_SOURCE}/changelog ${doc}/changelog)
gzip_file(${doc}/changelog)
# Debian's copyright file stands for the licence file.
file(REMOVE ${doc}/LICENSE)
gzip_file(${man}/quorvex.1)

set(overrides ${root}/share/lintian/overrides/quorvex)
add_file(${CPACK_QUORVEX_SOURCE}/lintian-overrides ${overrides})
if(CPACK_QUORVEX_STATIC)
    file(READ ${CPACK_QUORVEX_SOURCE}/lintian-overrides-static static)
    file(APPEND ${overrides} "${static}")
endif()
