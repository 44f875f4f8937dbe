#!/usr/bin/env bash
# A census run by GNU parallel, as the README shows it over ssh, here on
# this machine's cores: the connected graphs on 9 vertices in 8 parts, one
# job a part, the parts' results merged and checked against A334443 and
# the number of connected graphs.
#
#   tests/census_parallel.sh path/to/quorvel_census
set -euo pipefail
census=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
parallel --will-cite -j "$(nproc)" "$census" --connected 9 --part {}/8 --threads 1 ::: 0 1 2 3 4 5 6 7 >"$out/parts.jsonl"
test "$(wc -l <"$out/parts.jsonl")" -eq 8
"$census" --merge "$out/parts.jsonl" >"$out/merged.json"
cat "$out/merged.json"
grep -q '"complete":true' "$out/merged.json"
grep -q '"graphs":261080' "$out/merged.json"
grep -q '"answers":{"1":94280,' "$out/merged.json"
echo "census_parallel: 8 parts by GNU parallel merged into the published count"
