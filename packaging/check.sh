#!/usr/bin/env bash
# Installs into a DESTDIR and checks what landed there, then checks the
# packages: the installed tree, the installed programs solving an installed
# example, the manual pages through both roff linters, a program of a user's
# own built against the installed library (by its CMake package and by
# pkg-config) and run, uninstalling by the install manifest, then every
# Debian package's metadata, contents, program (under qemu-user for another
# machine) and lintian's verdict, the library's -dev packages alike, and
# every Windows .zip's contents, each with the same page.
#
#   packaging/check.sh
#
# Needs the `package` and `windows-package` workflows' results
# (cmake --workflow --preset package; cmake --workflow --preset windows-package);
# checks the other machines' packages in build/packages too, where they were
# made (package-arm64 and the like, windows-x86-package, portable-package).
set -euo pipefail
cd "$(dirname "$0")/.."

version=$(sed -n 's/^project(quorvex VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
for required in "quorvex_${version}_amd64.deb" "quorvex-${version}-win64.zip"; do
    [ -f "build/packages/$required" ] || { echo "check.sh: no build/packages/$required" >&2; exit 2; }
done
destdir=$PWD/build/destdir
# Every package carries the same page, made by its own build of it.
page_made=$PWD/build/package/page/quorvex.html
same_page() {
    cmp - "$page_made"
    echo "quorvex.html: the same $(wc -c <"$page_made") bytes as the package build's"
}

echo "--- installed tree (DESTDIR=build/destdir, prefix /usr)"
rm -rf "$destdir"
DESTDIR=$destdir cmake --install build/package >/dev/null
(cd "$destdir" && find . -type f -printf '%M %6s %p\n' | sort -k3)

echo "--- the installed program on an installed example"
"$destdir/usr/bin/quorvex" "$destdir/usr/share/doc/quorvex/examples/centre.txt" | od -An -c

echo "--- the installed companion on the same example"
"$destdir/usr/bin/quorvel" --json "$destdir/usr/share/doc/quorvex/examples/centre.txt"

echo "--- the manual pages"
for page in "$destdir"/usr/share/man/man1/quorvex.1 "$destdir"/usr/share/man/man1/quorvel.1; do
    mandoc -T lint -W warning "$page"
    groff -man -ww -z "$page" 2>&1 | { ! grep .; }
    echo "$(basename "$page"): mandoc -T lint and groff -ww: clean"
done

echo "--- a program of a user's own on the installed library: examples/library"
# It sees the install tree only: the headers and the library there, found
# by the CMake package and by pkg-config (the tree's paths under DESTDIR).
example=$PWD/build/example
rm -rf "$example"
cmake -S examples/library -B "$example/cmake" -G Ninja -DCMAKE_PREFIX_PATH="$destdir/usr" >/dev/null
cmake --build "$example/cmake" >/dev/null
pc_dir=$(dirname "$(find "$destdir" -name quorvel.pc)")
mkdir -p "$example/pkg-config"
PKG_CONFIG_PATH=$pc_dir PKG_CONFIG_SYSROOT_DIR=$destdir \
    make -s -C "$example/pkg-config" -f "$PWD/examples/library/Makefile" \
    VPATH="$PWD/examples/library" fewest
for built in "$example/cmake/fewest" "$example/pkg-config/fewest"; do
    printf '111\n101\n111\n' | "$built" >"$example/out.txt"
    printf '8 presses:\n111\n101\n111\n' | cmp - "$example/out.txt"
    echo "$built: the 3 x 3 board's 8 presses"
done
# Nothing of the build tree nor of the console's text layer is in them.
! nm "$example/cmake/fewest" | grep -q 'platform'
echo "no symbol of platform/ in the example"

echo "--- uninstall by the install manifest"
# The manifest lists the installed files without the DESTDIR.
sed "s|^|$destdir|" build/package/install_manifest.txt | xargs rm -f --
left=$(find "$destdir" -type f | wc -l)
echo "files left after uninstalling: $left"
[ "$left" -eq 0 ]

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

for deb in build/packages/libquorvel-dev_"${version}"_*.deb; do
    echo "--- $deb"
    dpkg-deb --info "$deb"
    dpkg-deb --contents "$deb"
    lintian --info --pedantic --fail-on error,warning "$deb"
    echo "lintian: no errors and no warnings"
done

for zip in build/packages/quorvex-"${version}"-win*.zip; do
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
        <(build/package/quorvex "$unpacked/$folder/examples/all-lit.txt")
    echo "the same bytes as the glibc build's"
    same_page <"$unpacked/$folder/quorvex.html"
    rm -rf "$unpacked"
done
