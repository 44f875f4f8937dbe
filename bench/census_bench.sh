#!/usr/bin/env bash
# The census's speed, by hand: in one run, the time nauty-geng -u takes
# just to make the connected graphs on N vertices, on one core, against the
# census of the same graphs by geng in the process on one thread (the goal:
# at most 1.5 times), and then the census on THREADS cores, pinned there
# with taskset.
#
#   bench/census_bench.sh [N [THREADS [CENSUS]]]    (default 10 2 build/release/quorvel_census)
set -euo pipefail
cd "$(dirname "$0")/.."
n=${1:-10}
threads=${2:-2}
census=${3:-build/release/quorvel_census}
[ -x "$census" ] || { echo "census_bench.sh: no $census (cmake --workflow --preset release)" >&2; exit 2; }

seconds() { local start=$EPOCHREALTIME; "$@" >/dev/null 2>&1; awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.2f", b - a }'; }

geng=$(seconds taskset -c 0 nauty-geng -cuq "$n")
one=$(seconds taskset -c 0 "$census" --connected "$n" --threads 1)
echo "n = $n, one core: nauty-geng -cu ${geng} s, the census ${one} s, ratio $(awk -v a="$one" -v b="$geng" 'BEGIN { printf "%.2f", a / b }')"
cores=$(seq -s, 0 $((threads - 1)))
start=$EPOCHREALTIME
taskset -c "$cores" "$census" --connected "$n" --threads "$threads"
echo "n = $n, $threads cores: the census $(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.2f", b - a }') s"
