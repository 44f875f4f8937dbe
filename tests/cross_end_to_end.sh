#!/usr/bin/env bash
# Runs the end-to-end table against a cross-built program under its emulator
# (Wine for Windows, qemu-user for another Linux machine), or against the
# portable build, which runs here as it is: the same harness, the same
# cases, the same expected bytes as on this machine. First it shows one
# solve's bytes and checks that they are this machine's to the byte.
#
#   tests/cross_end_to_end.sh PRESET [GTEST OPTIONS...]
#
# PRESET is the build's preset (windows, windows-x86, linux-arm64, ...,
# portable).
# Needs the harness and program of the `test` preset and the program of
# PRESET (cmake --workflow --preset test, then --preset PRESET).
set -euo pipefail
cd "$(dirname "$0")/.."

preset=${1:?usage: tests/cross_end_to_end.sh PRESET [GTEST OPTIONS...]}
shift
harness=build/test/tests/end_to_end_tests
native=build/test/quorvex
build=build/$preset
cache=$build/CMakeCache.txt
[ -x "$harness" ] || { echo "cross_end_to_end.sh: no $harness (cmake --workflow --preset test)" >&2; exit 2; }
[ -f "$cache" ] || { echo "cross_end_to_end.sh: no $cache (cmake --workflow --preset $preset)" >&2; exit 2; }
cached() { sed -n "s/^$1:[A-Z]*=//p" "$cache"; }

case $preset in
    windows*)
        program=$build/quorvex.exe
        emulator=$(cached QUORVEX_WINE)
        # The build's own prefix, made on Wine's first start; its debug
        # chatter off, since every case checks that standard error stays empty.
        export WINEPREFIX="$PWD/$build/wine" WINEDEBUG=-all
        ;;
    linux-*)
        program=$build/quorvex
        emulator=$(cached QUORVEX_QEMU_PROGRAM)
        ;;
    portable)
        program=$build/quorvex
        emulator=""
        ;;
    *) echo "cross_end_to_end.sh: $preset is not a cross build" >&2; exit 2 ;;
esac
[ -f "$program" ] || { echo "cross_end_to_end.sh: no $program (cmake --workflow --preset $preset)" >&2; exit 2; }
[ "$preset" = portable ] || [ -x "$emulator" ] ||
    { echo "cross_end_to_end.sh: $preset found no emulator (Wine or qemu-user) when configured" >&2; exit 2; }
case $preset in windows*) "$emulator" cmd /c exit >/dev/null 2>&1 || true ;; esac

theirs=$(mktemp)
ours=$(mktemp)
trap 'rm -f "$theirs" "$ours"' EXIT
$emulator "$program" examples/all-lit.txt >"$theirs" || true
"$native" examples/all-lit.txt >"$ours" || true
echo "$preset: quorvex examples/all-lit.txt${emulator:+ under $(basename "$emulator")}, byte by byte:"
od -An -c "$theirs"
if cmp -s "$theirs" "$ours"; then
    echo "$preset: the same bytes as on $(uname -m)"
else
    echo "$preset: not the bytes of $(uname -m):" >&2
    od -An -c "$ours" >&2
    exit 1
fi

QUORVEX_PROGRAM="$program" QUORVEX_EMULATOR="$emulator" exec "$harness" --gtest_color=no "$@"
