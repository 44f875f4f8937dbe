#!/usr/bin/env bash
# The static checks, each of which must come out clean: the sources follow
# .clang-format, clang-tidy finds nothing under .clang-tidy, and cppcheck
# finds nothing.
#
#   tools/lint.sh
#
# clang-tidy reads the compile commands of the `test` preset's build, and
# those of the `web` preset's for the page's module, so run
# `cmake --preset test` and `cmake --preset web` (or their workflows) first.
set -euo pipefail
cd "$(dirname "$0")/.."

sources=$(git ls-files '*.cpp' '*.h')

# shellcheck disable=SC2086
clang-format --dry-run --Werror $sources
echo "clang-format: $(echo "$sources" | wc -l) files, clean"

[ -f build/test/compile_commands.json ] || { echo "lint.sh: no build/test/compile_commands.json (cmake --preset test)" >&2; exit 2; }
# The Windows host is checked by the Windows build's compiler, not here:
# <windows.h> is not on this machine's include path. clang-tidy's running
# commentary is shown only when it finds something.
report=$(mktemp)
once=$(mktemp -d)
trap 'rm -rf "$report" "$once"' EXIT
# clang-tidy checks a file once for every compile command it has, and a
# source built into several programs (tests/elimination.cpp) has one for
# each: each file is checked under its first. Sources from outside the tree
# (nauty's geng.c, which the census compiles in) are not ours to check.
# The path-sensitive analyzer (clang-analyzer-*) is three quarters of
# clang-tidy's time, and most of it goes on GoogleTest's macros: it checks
# the library and the programs, while the tests, benchmarks and fuzz
# targets, which run under the sanitizers, get every other check but the
# cert-* ones, most of which repeat a bugprone-* or misc-* check under
# another name.
# run-clang-tidy is Python, so Python is there.
mkdir -p "$once/shipped" "$once/harness"
python3 -c '
import json, os, sys
seen = set()
tree = os.path.realpath(".") + os.sep
entries = [e for e in json.load(open(sys.argv[1]))
           if os.path.realpath(e["file"]).startswith(tree)
           and not (e["file"] in seen or seen.add(e["file"]))]
harness = tuple(tree + d + os.sep for d in ("tests", "bench", "fuzz"))
def write(name, keep):
    json.dump([e for e in entries if keep(os.path.realpath(e["file"]).startswith(harness))],
              open(os.path.join(sys.argv[2], name, "compile_commands.json"), "w"), indent=1)
write("shipped", lambda h: not h)
write("harness", lambda h: h)
' build/test/compile_commands.json "$once"
run-clang-tidy -p "$once/shipped" -quiet -j "$(nproc)" >"$report" 2>&1 || { cat "$report"; exit 1; }
run-clang-tidy -p "$once/harness" -quiet -j "$(nproc)" -checks='-clang-analyzer-*,-cert-*' >"$report" 2>&1 ||
    { cat "$report"; exit 1; }
[ -f build/web/compile_commands.json ] || { echo "lint.sh: no build/web/compile_commands.json (cmake --preset web)" >&2; exit 2; }
run-clang-tidy -p build/web -quiet -j "$(nproc)" '/web/' >"$report" 2>&1 || { cat "$report"; exit 1; }
echo "clang-tidy: $(cat "$once"/*/compile_commands.json | grep -c '"file"') files, and the page's module, clean"

# Raw loops over the fixed arrays are the house style, so cppcheck's advice
# to use <algorithm> instead is left out.
cppcheck --enable=warning,style,performance,portability --std=c++20 --library=googletest \
    --suppress=useStlAlgorithm --inline-suppr --error-exitcode=1 --quiet -I . -I solver/include \
    -i web/node_modules app solver platform fuzz tests bench web companion examples python
echo "cppcheck: clean"
