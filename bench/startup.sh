#!/usr/bin/env bash
# What a whole solve run costs, start to end, for the release build (static,
# glibc) and the portable build (static, musl), against /bin/true, the least
# a process can do: instructions counted by callgrind (the same on every
# run), then the median wall time over many runs of each, the three taking
# turns so that a change in the machine's load touches them alike. Builds
# its timer, bench/run_timer.cpp, with c++ (or $CXX).
#
#   bench/startup.sh [--check] [--runs N] [PUZZLE]
#
# Needs build/release/quorvex and build/portable/quorvex (cmake --workflow
# --preset release; cmake --workflow --preset portable). PUZZLE defaults to
# examples/all-lit.txt. With --check it fails when the release build takes
# more instructions than /bin/true, or the portable build more than 15,000
# instructions or more than 0.65 of /bin/true's wall time.
#
# Every run gets the same small environment (PATH alone, and what bash sets
# itself): glibc's start-up walks the environment, at about 500 instructions
# a variable, so a caller's own would otherwise move the counts.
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
puzzle=${1:-examples/all-lit.txt}
release=build/release/quorvex
portable=build/portable/quorvex
baseline=/bin/true
clean=(env -i PATH=/usr/bin:/bin)

command -v valgrind >/dev/null || { echo "startup.sh: valgrind is needed" >&2; exit 2; }
[ -x "$release" ] || { echo "startup.sh: no $release (cmake --workflow --preset release)" >&2; exit 2; }
[ -x "$portable" ] || { echo "startup.sh: no $portable (cmake --workflow --preset portable)" >&2; exit 2; }

instructions() {
    local out
    out=$(mktemp)
    "${clean[@]}" valgrind --tool=callgrind --callgrind-out-file="$out" "$@" >/dev/null 2>&1 || true
    awk '/^summary:/ { print $2 }' "$out"
    rm -f "$out"
}

release_count=$(instructions "$release" "$puzzle")
portable_count=$(instructions "$portable" "$puzzle")
baseline_count=$(instructions "$baseline")

# The wall times come from run_timer, built here, which starts each run with
# posix_spawn from a small process: a shell's fork of itself would add the
# same large constant to all three and hide the differences.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"${CXX:-c++}" -O2 -o "$work/run_timer" bench/run_timer.cpp
walls=$("${clean[@]}" "$work/run_timer" "$runs" -- "$release" "$puzzle" -- "$portable" "$puzzle" -- "$baseline")
release_wall=$(sed -n 1p <<<"$walls")
portable_wall=$(sed -n 2p <<<"$walls")
baseline_wall=$(sed -n 3p <<<"$walls")
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

echo "solve run of $puzzle; median wall time over $runs runs each, taking turns"
printf '%-30s %14s %8s %12s %8s\n' "" instructions ratio "wall (us)" ratio
printf '%-30s %14s %8s %12s %8s\n' "release ($release)" "$release_count" "$(ratio "$release_count" "$baseline_count")" \
    "$release_wall" "$(ratio "$release_wall" "$baseline_wall")"
printf '%-30s %14s %8s %12s %8s\n' "portable ($portable)" "$portable_count" "$(ratio "$portable_count" "$baseline_count")" \
    "$portable_wall" "$(ratio "$portable_wall" "$baseline_wall")"
printf '%-30s %14s %8s %12s %8s\n' "$baseline" "$baseline_count" 1.00 "$baseline_wall" 1.00

if $check; then
    failed=false
    if [ "$release_count" -gt "$baseline_count" ]; then
        echo "startup.sh: the release build takes more instructions than $baseline" >&2
        failed=true
    fi
    if [ "$portable_count" -gt 15000 ]; then
        echo "startup.sh: the portable build takes more than 15,000 instructions" >&2
        failed=true
    fi
    if awk -v a="$portable_wall" -v b="$baseline_wall" 'BEGIN { exit !(a > 0.65 * b) }'; then
        echo "startup.sh: the portable build takes more than 0.65 of $baseline's wall time" >&2
        failed=true
    fi
    if $failed; then
        exit 1
    fi
fi
