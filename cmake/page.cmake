# The page, quorvex.html, made inside a program build by a WebAssembly build
# of its own (what the web preset builds, without its tests), so that every
# package carries it beside the program. QUORVEX_PAGE_FILE names the result,
# and QUORVEX_PAGE_BESIDE what a server gives beside it (the service worker
# and the web manifest, which make it work offline and installable).
include(ExternalProject)
set(QUORVEX_PAGE_BUILD ${PROJECT_BINARY_DIR}/page)
set(QUORVEX_PAGE_FILE ${QUORVEX_PAGE_BUILD}/quorvex.html)
set(QUORVEX_PAGE_BESIDE ${QUORVEX_PAGE_BUILD}/sw.js ${QUORVEX_PAGE_BUILD}/quorvex.webmanifest)
ExternalProject_Add(quorvex_page_build
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${QUORVEX_PAGE_BUILD}
    CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/wasm32-wasi.cmake
               -DCMAKE_BUILD_TYPE=MinSizeRel -DQUORVEX_WEB=ON -DQUORVEX_WEB_TESTS=OFF
               -DQUORVEX_WERROR=${QUORVEX_WERROR}
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${QUORVEX_PAGE_FILE} ${QUORVEX_PAGE_BESIDE}
    INSTALL_COMMAND "")
