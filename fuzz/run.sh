#!/usr/bin/env bash
# Fuzzes one target for a bounded time, then replays its saved corpus
# through the instrumented build.
#
#   fuzz/run.sh [SECONDS] [TARGET]     (default 120, fuzz_puzzle)
#
# fuzz_puzzle: the console's reader, solver and report on arbitrary files;
# fuzz_api: the library's public calls on arbitrary arguments;
# fuzz_graph: the graph files' reader and the graph rules on arbitrary files;
# fuzz_storage: the library's calls with their arguments laid anywhere in one
# block, systems built again under walks and kept work, owners moved;
# fuzz_merge: the census's merge on arbitrary results.
#
# Needs the `fuzz` preset's build (cmake --workflow --preset fuzz). New inputs
# go to build/fuzz/corpus (build/fuzz/api_corpus, build/fuzz/graph_corpus,
# build/fuzz/merge_corpus);
# an input that breaks a property is saved as build/fuzz/crash-* and the run
# fails. Such an input, once mended, belongs in fuzz/corpus (fuzz/api_corpus,
# fuzz/graph_corpus, fuzz/storage_corpus, fuzz/merge_corpus).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-120}
target=${2:-fuzz_puzzle}
case $target in
fuzz_puzzle)
    saved=fuzz/corpus
    found=build/fuzz/corpus
    # Inputs up to 8 KiB, so that lines past 1023 characters and reads past
    # the reader's 4096 byte buffer are reached.
    options=(-dict=fuzz/puzzle.dict -max_len=8192)
    ;;
fuzz_api)
    saved=fuzz/api_corpus
    found=build/fuzz/api_corpus
    # A rule, two sides, the storage's and work's cuts and a board of up to
    # 20 x 20 lights.
    options=(-max_len=512)
    ;;
fuzz_storage)
    saved=fuzz/storage_corpus
    found=build/fuzz/storage_corpus
    # A rule, the sides, the placements and two boards of up to 9 x 9.
    options=(-max_len=512)
    ;;
fuzz_graph)
    saved=fuzz/graph_corpus
    found=build/fuzz/graph_corpus
    # Files of many short lines, or one long graph6 line.
    options=(-max_len=8192)
    ;;
fuzz_merge)
    saved=fuzz/merge_corpus
    found=build/fuzz/merge_corpus
    # A few results' lines, with the keys the merge reads.
    options=(-dict=fuzz/merge.dict -max_len=2048)
    ;;
*)
    echo "run.sh: no target $target (fuzz_puzzle, fuzz_api, fuzz_graph, fuzz_storage, fuzz_merge)" >&2
    exit 2
    ;;
esac
fuzzer=build/fuzz/fuzz/$target
[ -x "$fuzzer" ] || { echo "run.sh: no $fuzzer (cmake --workflow --preset fuzz)" >&2; exit 2; }
mkdir -p "$found"
log=build/fuzz/$target.log

"$fuzzer" "$found" "$saved" "${options[@]}" \
    -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix=build/fuzz/ \
    >"$log" 2>&1 || { tail -n 40 "$log"; exit 1; }
grep -E '^Done|stat::number_of_executed_units|stat::new_units_added' "$log"
echo "$target: no property broken in ${seconds} s"

"$fuzzer" -runs=0 "$saved" >build/fuzz/replay.log 2>&1 || { cat build/fuzz/replay.log; exit 1; }
echo "$target: the $(find "$saved" -type f | wc -l) inputs of $saved replayed clean"
