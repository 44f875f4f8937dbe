#!/usr/bin/env bash
# Runs the end-to-end table against the Windows build, under Wine: the same
# harness, the same cases, the same expected bytes as on Linux.
#
#   tests/windows_end_to_end.sh [GTEST OPTIONS...]
#
# Needs the harness of the `test` preset and quorvex.exe of the `windows`
# preset (cmake --workflow --preset test, then --preset windows).
set -euo pipefail
cd "$(dirname "$0")/.."

harness=build/test/tests/end_to_end_tests
program=build/windows/quorvex.exe
[ -x "$harness" ] || { echo "windows_end_to_end.sh: no $harness (cmake --workflow --preset test)" >&2; exit 2; }
[ -f "$program" ] || { echo "windows_end_to_end.sh: no $program (cmake --workflow --preset windows)" >&2; exit 2; }
wine=$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)
[ -x "$wine" ] || { echo "windows_end_to_end.sh: Wine is needed (Debian: wine64)" >&2; exit 2; }

# The Windows build's own prefix, made on Wine's first start; its debug
# chatter off, since every case checks that standard error stays empty.
export WINEPREFIX="$PWD/build/windows/wine" WINEDEBUG=-all
"$wine" cmd /c exit >/dev/null 2>&1 || true

echo "quorvex.exe examples/all-lit.txt under Wine, byte by byte:"
"$wine" "$program" examples/all-lit.txt | od -An -c

QUORVEX_PROGRAM="$program" QUORVEX_EMULATOR="$wine" exec "$harness" --gtest_color=no "$@"
