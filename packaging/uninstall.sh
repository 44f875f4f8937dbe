#!/bin/sh
# Takes out what `cmake --install` put in: every file its install manifest
# lists, then each folder of ours (include/quorvel, lib/cmake/Quorvel,
# share/doc/quorvex and its examples, share/quorvex) that is left empty.
# Folders that others share (bin, lib, share/man/man1) stay. DESTDIR, when
# set, is put before every path, as the install put it.
#
#   packaging/uninstall.sh build/release/install_manifest.txt
set -eu
manifest=${1:?usage: uninstall.sh install_manifest.txt}
sed "s|^|${DESTDIR:-}|" "$manifest" | xargs rm -f --
sed -e "s|^|${DESTDIR:-}|" -e 's|/[^/]*$||' "$manifest" | sort -ru |
    grep -iE '/quorve[lx](/examples)?$' | while read -r folder; do
        [ -d "$folder" ] && rmdir --ignore-fail-on-non-empty -- "$folder"
    done
exit 0
