#!/usr/bin/env bash
# Checks the shared library's dynamic table: its SONAME is libquorvel.so.1,
# and every name it exports is the library's own (quorvel::..., with their
# type information and virtual tables) and one that the public headers
# declare: each part of the name (quorvel::Puzzle::fewest gives Puzzle and
# fewest) stands as a word in one of them.
#
#   packaging/check_exports.sh LIBRARY HEADER...
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: check_exports.sh LIBRARY HEADER..." >&2; exit 2; }
library=$1
shift
readelf -d "$library" | grep -q 'SONAME.*\[libquorvel\.so\.1\]' ||
    { echo "$library: no SONAME libquorvel.so.1" >&2; exit 1; }
names=$(nm -DC --defined-only "$library" | cut -d' ' -f3- | grep -v '^QUORVEL_1$')
foreign=$(printf '%s\n' "$names" |
          grep -v '^\(quorvel::\|typeinfo for quorvel::\|typeinfo name for quorvel::\|vtable for quorvel::\)' || :)
[ -z "$foreign" ] || { echo "$library exports names not of the library: $foreign" >&2; exit 1; }
unknown=$(printf '%s\n' "$names" | sed -e 's/(.*//' -e 's/\[abi:[^]]*\]//' -e 's/@.*//' \
              -e 's/^\(typeinfo\( name\)\?\|vtable\) for //' -e 's/^quorvel:://' | tr ':' '\n' |
          grep . | sort -u | while read -r part; do
              grep -qw -- "$part" "$@" || echo "$part"
          done)
[ -z "$unknown" ] || { echo "$library exports names no public header declares: $unknown" >&2; exit 1; }
echo "$(basename "$library"): SONAME libquorvel.so.1, $(printf '%s\n' "$names" | wc -l) names exported, each of the public headers"
