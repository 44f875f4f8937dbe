#!/usr/bin/env bash
# How a whole solve run of quorvex compares with /bin/true, the least a
# process can do: instructions counted by callgrind (the same on every run),
# then the median wall time over many runs of each.
#
#   bench/startup.sh [--check] [--runs N] [PROGRAM [PUZZLE]]
#
# PROGRAM defaults to build/release/quorvex, PUZZLE to examples/all-lit.txt.
# With --check the script fails when the instruction ratio is above 1.0.
set -euo pipefail
cd "$(dirname "$0")/.."

check=false
runs=400
while [ $# -gt 0 ]; do
    case "$1" in
        --check) check=true; shift ;;
        --runs) runs=$2; shift 2 ;;
        *) break ;;
    esac
done
program=${1:-build/release/quorvex}
puzzle=${2:-examples/all-lit.txt}
baseline=/bin/true

command -v valgrind >/dev/null || { echo "startup.sh: valgrind is needed" >&2; exit 2; }
[ -x "$program" ] || { echo "startup.sh: no program at $program (cmake --workflow --preset release)" >&2; exit 2; }

instructions() {
    local out
    out=$(mktemp)
    valgrind --tool=callgrind --callgrind-out-file="$out" "$@" >/dev/null 2>&1 || true
    awk '/^summary:/ { print $2 }' "$out"
    rm -f "$out"
}

# Microseconds of each run, one per line; the two commands take turns so that
# a change in the machine's load touches both alike.
median_us() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

ours=$(instructions "$program" "$puzzle")
theirs=$(instructions "$baseline")
echo "instructions, quorvex solve run: $ours"
echo "instructions, $baseline:          $theirs"
ratio=$(awk -v a="$ours" -v b="$theirs" 'BEGIN { printf "%.3f", a / b }')
echo "instruction ratio:               $ratio"

ours_times=$(mktemp)
theirs_times=$(mktemp)
for ((i = 0; i < runs; i++)); do
    t0=$EPOCHREALTIME; "$program" "$puzzle" >/dev/null || true; t1=$EPOCHREALTIME
    "$baseline"; t2=$EPOCHREALTIME
    awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%d\n", (b - a) * 1e6 }' >>"$ours_times"
    awk -v a="$t1" -v b="$t2" 'BEGIN { printf "%d\n", (b - a) * 1e6 }' >>"$theirs_times"
done
ours_wall=$(median_us <"$ours_times")
theirs_wall=$(median_us <"$theirs_times")
rm -f "$ours_times" "$theirs_times"
echo "median wall time over $runs runs: quorvex ${ours_wall} us, $baseline ${theirs_wall} us"
echo "wall-time ratio:                 $(awk -v a="$ours_wall" -v b="$theirs_wall" 'BEGIN { printf "%.3f", a / b }')"

if $check && awk -v r="$ratio" 'BEGIN { exit !(r > 1.0) }'; then
    echo "startup.sh: a solve run takes more instructions than $baseline" >&2
    exit 1
fi
