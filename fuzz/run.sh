#!/usr/bin/env bash
# Fuzzes one target for a bounded time, then replays its saved corpus
# through the instrumented build: fuzz_puzzle (the reader, solver and
# report of the console program) or fuzz_graph (the graph files' reader
# and the graph rules).
#
#   fuzz/run.sh [SECONDS] [puzzle|graph]     (default 120 puzzle)
#
# Needs the `fuzz` preset's build (cmake --workflow --preset fuzz). New inputs
# go to build/fuzz/corpus (build/fuzz/graph_corpus); an input that breaks a
# property is saved as build/fuzz/crash-* and the run fails. Such an input,
# once mended, belongs in fuzz/corpus (fuzz/graph_corpus).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-120}
target=${2:-puzzle}
case $target in
puzzle) corpus=corpus; extra=(-dict=fuzz/puzzle.dict) ;;
graph) corpus=graph_corpus; extra=() ;;
*) echo "run.sh: no target $target (puzzle or graph)" >&2; exit 2 ;;
esac
fuzzer=build/fuzz/fuzz/fuzz_$target
[ -x "$fuzzer" ] || { echo "run.sh: no $fuzzer (cmake --workflow --preset fuzz)" >&2; exit 2; }
mkdir -p "build/fuzz/$corpus"

# Inputs up to 8 KiB, so that lines past 1023 characters and reads past the
# reader's 4096 byte buffer are reached.
"$fuzzer" "build/fuzz/$corpus" "fuzz/$corpus" "${extra[@]}" -max_len=8192 \
    -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix=build/fuzz/ \
    >"build/fuzz/fuzz_$target.log" 2>&1 || { tail -n 40 "build/fuzz/fuzz_$target.log"; exit 1; }
grep -E '^Done|stat::number_of_executed_units|stat::new_units_added' "build/fuzz/fuzz_$target.log"
echo "fuzz_$target: no property broken in ${seconds} s"

"$fuzzer" -runs=0 "fuzz/$corpus" >"build/fuzz/replay_$target.log" 2>&1 || { cat "build/fuzz/replay_$target.log"; exit 1; }
echo "fuzz_$target: the $(find "fuzz/$corpus" -type f | wc -l) inputs of fuzz/$corpus replayed clean"
