# Run by CPack after it has installed the files into its staging tree and
# before it builds the packages. For the Debian packages only: adds to each
# the copyright file and the changelog (compressed), to the program's the
# lintian override for a static program (and to the -dev package's the
# overrides for its shared library), and compresses the manual pages,
# as Debian's policy asks.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
    return()
endif()

# Each component's tree is its own folder of the staging directory, under
# the install prefix.
set(root ${CPACK_TEMPORARY_DIRECTORY}/program${CPACK_PACKAGING_INSTALL_PREFIX})
set(doc ${root}/${CPACK_QUORVEX_DOCDIR})
set(man ${root}/${CPACK_QUORVEX_MANDIR}/man1)
set(dev_root ${CPACK_TEMPORARY_DIRECTORY}/dev${CPACK_PACKAGING_INSTALL_PREFIX})
set(dev_doc ${dev_root}/share/doc/${CPACK_DEBIAN_DEV_PACKAGE_NAME})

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

set(python_root ${CPACK_TEMPORARY_DIRECTORY}/python${CPACK_PACKAGING_INSTALL_PREFIX})
set(python_doc)
if(EXISTS ${python_root})
    set(python_doc ${python_root}/share/doc/${CPACK_DEBIAN_PYTHON_PACKAGE_NAME})
endif()

foreach(folder ${doc} ${dev_doc} ${python_doc})
    add_file(${CPACK_QUORVEX_COPYRIGHT} ${folder}/copyright)
    add_file(${CPACK_QUORVEX_SOURCE}/changelog ${folder}/changelog)
    gzip_file(${folder}/changelog)
endforeach()
# Debian's copyright file stands for the licence file.
file(REMOVE ${doc}/LICENSE)
file(GLOB pages ${man}/*.1)
foreach(page IN LISTS pages)
    gzip_file(${page})
endforeach()

# The -dev package's, where it holds the shared library.
file(GLOB dev_shared ${dev_root}/lib/*/libquorvel.so.* ${dev_root}/lib/libquorvel.so.*)
if(dev_shared)
    add_file(${CPACK_QUORVEX_SOURCE}/lintian-overrides-dev
             ${dev_root}/share/lintian/overrides/${CPACK_DEBIAN_DEV_PACKAGE_NAME})
endif()

set(overrides ${root}/share/lintian/overrides/quorvex)
add_file(${CPACK_QUORVEX_SOURCE}/lintian-overrides ${overrides})
if(CPACK_QUORVEX_STATIC)
    file(READ ${CPACK_QUORVEX_SOURCE}/lintian-overrides-static static)
    file(APPEND ${overrides} "${static}")
    if(EXISTS ${root}/bin/quorvel)  # not in the Linux cross builds' packages
        file(READ ${CPACK_QUORVEX_SOURCE}/lintian-overrides-companion static)
        file(APPEND ${overrides} "${static}")
    endif()
endif()
