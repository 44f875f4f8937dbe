#!/usr/bin/env bash
# Fuzzes the reader, solver and report for a bounded time, then replays the
# saved corpus through the instrumented build.
#
#   fuzz/run.sh [SECONDS]     (default 120)
#
# Needs the `fuzz` preset's build (cmake --workflow --preset fuzz). New inputs
# go to build/fuzz/corpus; an input that breaks a property is saved as
# build/fuzz/crash-* and the run fails. Such an input, once mended, belongs
# in fuzz/corpus.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-120}
fuzzer=build/fuzz/fuzz/fuzz_puzzle
[ -x "$fuzzer" ] || { echo "run.sh: no $fuzzer (cmake --workflow --preset fuzz)" >&2; exit 2; }
mkdir -p build/fuzz/corpus

# Inputs up to 8 KiB, so that lines past 1023 characters and reads past the
# reader's 4096 byte buffer are reached.
"$fuzzer" build/fuzz/corpus fuzz/corpus -dict=fuzz/puzzle.dict -max_len=8192 \
    -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix=build/fuzz/ \
    >build/fuzz/fuzz.log 2>&1 || { tail -n 40 build/fuzz/fuzz.log; exit 1; }
grep -E '^Done|stat::number_of_executed_units|stat::new_units_added' build/fuzz/fuzz.log
echo "fuzz_puzzle: no property broken in ${seconds} s"

"$fuzzer" -runs=0 fuzz/corpus >build/fuzz/replay.log 2>&1 || { cat build/fuzz/replay.log; exit 1; }
echo "fuzz_puzzle: the $(find fuzz/corpus -type f | wc -l) inputs of fuzz/corpus replayed clean"
