#!/usr/bin/env bash
# Checks the install and the packages. First the install of a build, as the
# README makes it: once with --prefix into a temporary folder and once with
# DESTDIR, each time the installed tree, the installed programs solving an
# installed example, the manual pages through both roff linters (where
# mandoc and groff are installed), a program of a user's own built against
# the installed library by its CMake package and by pkg-config (where
# pkg-config is installed) and run, and uninstalling by the manifest, which
# must leave no file and no empty folder of ours. Then whatever packages
# build/packages holds: every Debian package's metadata, contents, program
# (under qemu-user for another machine) and lintian's verdict, the library's
# -dev packages alike, every Windows .zip's contents and every portable
# .tar.gz's program, each with the same page.
#
#   packaging/check.sh [BUILD_DIR]     (build/release unless given)
#
# The install needs only the README's build (cmake --workflow --preset
# release); each package is checked where its workflow made it
# (cmake --workflow --preset package, windows-package and the others).
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/release}
[ -f "$build/cmake_install.cmake" ] ||
    { echo "check.sh: no build in $build (cmake --workflow --preset release)" >&2; exit 2; }
version=$(sed -n 's/^project(quorvex VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Every package carries the same page, made by its own build of it.
page_made=$PWD/build/package/page/quorvex.html
same_page() {
    cmp - "$page_made"
    echo "quorvex.html: the same $(wc -c <"$page_made") bytes as the package build's"
}

# The checks of one installed tree: root is where its prefix landed.
check_tree() {
    local root=$1
    (cd "$root" && find . -type f -printf '%M %6s %p\n' | sort -k3)
    echo "--- the installed program on an installed example"
    "$root/bin/quorvex" "$root/share/doc/quorvex/examples/centre.txt" | od -An -c
    if [ -x "$root/bin/quorvel" ]; then
        echo "--- the installed companion on the same example, read as quorvex reads it"
        "$root/bin/quorvel" --json --puzzle "$root/share/doc/quorvex/examples/centre.txt"
    fi
    # The Python module where it was built, imported from the installed tree
    # alone, away from the sources, by the python3 the build took (the first
    # on the path with NumPy: another python3 may come first, without it).
    local module python
    module=$(find "$root" -name __init__.py -path '*/quorvel/*' | head -n 1)
    python=$(sed -n 's/^Python3_EXECUTABLE:[A-Z]*=//p' "$build/CMakeCache.txt")
    if [ -n "$module" ]; then
        echo "--- the installed Python module"
        (cd "$work" && PYTHONPATH=$(dirname "$(dirname "$module")") "${python:-python3}" -c \
            'import quorvel; print(quorvel.__file__.count("/quorvel/"), quorvel.Puzzle(5, 5).fewest([[1] * 5] * 5))')
    fi
    echo "--- the manual pages"
    for page in "$root"/share/man/man1/quorve[lx].1; do
        if command -v mandoc >/dev/null && command -v groff >/dev/null; then
            mandoc -T lint -W warning "$page"
            groff -man -ww -z "$page" 2>&1 | { ! grep .; }
            echo "$(basename "$page"): mandoc -T lint and groff -ww: clean"
        else
            echo "$(basename "$page"): not linted (no mandoc or groff here)"
        fi
    done
    echo "--- a program of a user's own on the installed library: examples/library"
    # It sees the install tree only: the headers and the library there,
    # found by the CMake package and by pkg-config, whose file finds the
    # tree from where it lies.
    local example=$work/example
    rm -rf "$example"
    # The package finds the threads its target links (a missing
    # find_dependency would leave Threads::Threads unknown here).
    grep -q '^find_dependency(Threads)' "$(find "$root" -name QuorvelConfig.cmake)"
    cmake -S examples/library -B "$example/cmake" -G Ninja -DCMAKE_PREFIX_PATH="$root" >/dev/null
    cmake --build "$example/cmake" >/dev/null
    local built=("$example/cmake/fewest")
    local shared
    shared=$(find "$root" -name 'libquorvel.so.*' -type f | head -n 1)
    if [ -n "$shared" ]; then
        check_shared "$shared"
        # The same program on the shared library, chosen by the variable
        # and by the component, each linked to libquorvel.so.1 alone.
        cmake -S examples/library -B "$example/cmake-shared" -G Ninja -DCMAKE_PREFIX_PATH="$root" \
            -DQuorvel_SHARED=ON >/dev/null
        cmake --build "$example/cmake-shared" >/dev/null
        linked_shared "$example/cmake-shared/fewest"
        built+=("$example/cmake-shared/fewest")
        mkdir -p "$example/component"
        printf '%s\n' 'cmake_minimum_required(VERSION 3.25)' 'project(component LANGUAGES CXX)' \
            'find_package(Quorvel 1.0 CONFIG REQUIRED COMPONENTS shared)' \
            "add_executable(fewest $PWD/examples/library/fewest.cpp)" \
            'target_link_libraries(fewest PRIVATE Quorvel::quorvel)' >"$example/component/CMakeLists.txt"
        cmake -S "$example/component" -B "$example/component/build" -G Ninja \
            -DCMAKE_PREFIX_PATH="$root" >/dev/null
        cmake --build "$example/component/build" >/dev/null
        linked_shared "$example/component/build/fewest"
        built+=("$example/component/build/fewest")
        # Asked for nothing, the package gives the static library.
        ! readelf -d "$example/cmake/fewest" | grep -q 'libquorvel\.so'
        echo "find_package(Quorvel): static by default, shared by Quorvel_SHARED or COMPONENTS shared"
    fi
    if command -v pkg-config >/dev/null; then
        local pc_dir
        pc_dir=$(dirname "$(find "$root" -name quorvel.pc)")
        echo "pkg-config --cflags --libs quorvel: $(PKG_CONFIG_PATH=$pc_dir pkg-config --cflags --libs quorvel)"
        mkdir -p "$example/pkg-config"
        PKG_CONFIG_PATH=$pc_dir make -s -C "$example/pkg-config" -f "$PWD/examples/library/Makefile" \
            VPATH="$PWD/examples/library" fewest
        built+=("$example/pkg-config/fewest")
        if [ -n "$shared" ]; then
            linked_shared "$example/pkg-config/fewest"
            # quorvel-static.pc: the static library in a program that is
            # otherwise linked as usual.
            mkdir -p "$example/pkg-config-static"
            PKG_CONFIG_PATH=$pc_dir make -s -C "$example/pkg-config-static" -f "$PWD/examples/library/Makefile" \
                VPATH="$PWD/examples/library" PKG_CONFIG="pkg-config" \
                CXXFLAGS="-O2 -std=c++17 $(PKG_CONFIG_PATH=$pc_dir pkg-config --cflags quorvel-static)" \
                LDLIBS="$(PKG_CONFIG_PATH=$pc_dir pkg-config --libs quorvel-static)" fewest
            ! readelf -d "$example/pkg-config-static/fewest" | grep -q 'libquorvel\.so'
            echo "pkg-config --libs quorvel-static: $(PKG_CONFIG_PATH=$pc_dir pkg-config --libs quorvel-static)"
            built+=("$example/pkg-config-static/fewest")
        fi
        # The library starts threads: the static library's link lines name
        # them (the shared library names them itself), and a program linked
        # whole (-static, where the C library has its .a) needs nothing more.
        if nm "$(find "$root" -name libquorvel.a)" | grep ' U pthread_' >/dev/null; then
            PKG_CONFIG_PATH=$pc_dir pkg-config --static --libs quorvel | grep -qw -- -pthread
            PKG_CONFIG_PATH=$pc_dir pkg-config --libs quorvel-static | grep -qw -- -pthread
            echo "the library calls POSIX threads; pkg-config --static --libs quorvel and --libs quorvel-static name -pthread"
        fi
        if [ -n "$(g++ -print-file-name=libc.a | grep /)" ]; then
            mkdir -p "$example/static"
            PKG_CONFIG_PATH=$pc_dir make -s -C "$example/static" -f "$PWD/examples/library/Makefile" \
                VPATH="$PWD/examples/library" PKG_CONFIG="pkg-config --static" LDFLAGS=-static fewest
            echo "pkg-config --static --libs quorvel: $(PKG_CONFIG_PATH=$pc_dir pkg-config --static --libs quorvel)"
            built+=("$example/static/fewest")
        fi
    else
        echo "not built by pkg-config (no pkg-config here)"
    fi
    for program in "${built[@]}"; do
        printf '111\n101\n111\n' | LD_LIBRARY_PATH=${shared:+$(dirname "$shared")} "$program" >"$example/out.txt"
        printf '8 presses:\n111\n101\n111\n' | cmp - "$example/out.txt"
        echo "${program#"$work"/}: the 3 x 3 board's 8 presses"
        # Nothing of the build tree nor of the console's text layer is in it.
        ! nm "$program" | grep -q 'platform'
    done
    echo "no symbol of platform/ in the example"
}

# The shared library: its SONAME, and in its dynamic table nothing but
# the names the public headers declare.
check_shared() {
    local library=$1 include names unknown
    readelf -d "$library" | grep -q 'SONAME.*\[libquorvel\.so\.1\]'
    include=$(dirname "$(find "$root" -name quorvel.h -path '*/quorvel/*' | head -n 1)")
    names=$(nm -DC --defined-only "$library" | cut -d' ' -f3- | grep -v '^QUORVEL_1$')
    # Each name's parts (quorvel::Puzzle::fewest gives Puzzle and fewest)
    # stand as words in the installed headers.
    unknown=$(printf '%s\n' "$names" | sed -e 's/(.*//' -e 's/\[abi:[^]]*\]//' -e 's/@.*//' \
                  -e 's/^\(typeinfo\( name\)\?\|vtable\) for //' -e 's/^quorvel:://' | tr ':' '\n' |
              grep . | sort -u | while read -r part; do
                  grep -qw -- "$part" "$include"/*.h || echo "$part"
              done)
    [ -z "$unknown" ] || { echo "libquorvel.so exports names no public header declares: $unknown" >&2; return 1; }
    ! printf '%s\n' "$names" | grep -qv '^\(quorvel::\|typeinfo for quorvel::\|typeinfo name for quorvel::\|vtable for quorvel::\)'
    echo "$(basename "$library"): SONAME libquorvel.so.1, $(printf '%s\n' "$names" | wc -l) names exported, each of the public headers"
}

# A program linked to the shared library, by its SONAME.
linked_shared() {
    readelf -d "$1" | grep -q 'NEEDED.*\[libquorvel\.so\.1\]'
    echo "${1#"$work"/}: linked to libquorvel.so.1"
}

# Uninstalling by the manifest leaves no file and no empty folder of ours.
check_uninstall() {
    local root=$1 manifest=$2
    DESTDIR=${3:-} packaging/uninstall.sh "$manifest"
    local left empty
    left=$(find "$root" -type f | wc -l)
    empty=$(find "$root" -type d -empty -iname '*quorve*' | wc -l)
    echo "after uninstalling: $left files left, $empty empty folders of ours"
    [ "$left" -eq 0 ] && [ "$empty" -eq 0 ]
}

prefix=$work/prefix
echo "--- installed with --prefix into a temporary folder"
cmake --install "$build" --prefix "$prefix" >/dev/null
check_tree "$prefix"
check_uninstall "$prefix" "$build/install_manifest.txt"

# With DESTDIR, under the build's own prefix: the README's build, and the
# package build (prefix /usr, the library in Debian's multiarch folder, the
# page) where it was made.
installs=("$build")
[ "$build" = build/package ] || installs+=(build/package)
for installed in "${installs[@]}"; do
    [ -f "$installed/cmake_install.cmake" ] || continue
    destdir=$work/destdir
    configured=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$installed/CMakeCache.txt")
    echo "--- $installed installed with DESTDIR, under its prefix $configured"
    rm -rf "$destdir"
    DESTDIR=$destdir cmake --install "$installed" >/dev/null
    check_tree "$destdir$configured"
    check_uninstall "$destdir" "$installed/install_manifest.txt" "$destdir"
done

# The emulator for a package's machine, by Debian's name for it.
emulator_for() {
    case $1 in
        amd64) echo "" ;;
        arm64) echo qemu-aarch64 ;;
        armhf) echo qemu-arm ;;
        i386) echo qemu-i386 ;;
        *) echo "qemu-$1" ;;
    esac
}

for deb in build/packages/quorvex_"${version}"_*.deb; do
    [ -f "$deb" ] || continue
    arch=$(dpkg-deb --field "$deb" Architecture)
    echo "--- $deb"
    [ "$(basename "$deb")" = "quorvex_${version}_${arch}.deb" ] ||
        { echo "check.sh: $deb says Architecture: $arch" >&2; exit 1; }
    dpkg-deb --info "$deb"
    dpkg-deb --contents "$deb"
    unpacked=$(mktemp -d)
    dpkg-deb -x "$deb" "$unpacked"
    emulator=$(emulator_for "$arch")
    echo "the packaged program on the packaged corner example${emulator:+, under $emulator}:"
    status=0
    $emulator "$unpacked/usr/bin/quorvex" "$unpacked/usr/share/doc/quorvex/examples/corner.txt" || status=$?
    echo " (status $status)"
    same_page <"$unpacked/usr/share/quorvex/quorvex.html"
    rm -rf "$unpacked"
    [ "$status" -eq 1 ]
    lintian --info --pedantic --fail-on error,warning "$deb"
    echo "lintian: no errors and no warnings (the static link and the messages' spelling are overridden, with reasons)"
done

for deb in build/packages/libquorvel-dev_"${version}"_*.deb build/packages/python3-quorvel_"${version}"_*.deb; do
    [ -f "$deb" ] || continue
    echo "--- $deb"
    dpkg-deb --info "$deb"
    dpkg-deb --contents "$deb"
    lintian --info --pedantic --fail-on error,warning "$deb"
    echo "lintian: no errors and no warnings"
done

for zip in build/packages/quorvex-"${version}"-win*.zip; do
    [ -f "$zip" ] || continue
    folder=$(basename "$zip" .zip)
    echo "--- $zip"
    unzip -l "$zip"
    crlf=$(unzip -p "$zip" "$folder/readme.txt" | grep -c $'\r$')
    lines=$(unzip -p "$zip" "$folder/readme.txt" | wc -l)
    echo "readme.txt in the zip: $crlf of $lines lines end in CR LF"
    [ "$crlf" -eq "$lines" ]
    unzip -p "$zip" "$folder/quorvex.html" | same_page
done

for tarball in build/packages/quorvex-"${version}"-linux-*.tar.gz; do
    [ -f "$tarball" ] || continue
    folder=$(basename "$tarball" .tar.gz)
    echo "--- $tarball"
    tar -tzvf "$tarball"
    unpacked=$(mktemp -d)
    tar -xzf "$tarball" -C "$unpacked"
    file "$unpacked/$folder/quorvex"
    echo "the portable program on its centre example:"
    "$unpacked/$folder/quorvex" "$unpacked/$folder/examples/centre.txt" | od -An -c
    cmp <("$unpacked/$folder/quorvex" "$unpacked/$folder/examples/all-lit.txt") \
        <("$build/quorvex" "$unpacked/$folder/examples/all-lit.txt")
    echo "the same bytes as the glibc build's"
    same_page <"$unpacked/$folder/quorvex.html"
    rm -rf "$unpacked"
done
