#!/usr/bin/env bash
# Every command that README.md and doc/*.md show in a ```sh block is one
# that CI runs as written: each must stand as a line of .ci/run. The guides
# show `sudo` for a user's machine; CI runs as root, so its lines leave it
# out. A command that CI cannot run as shown (it opens a window, say) does
# not belong in a ```sh block: write it in the text instead.
set -euo pipefail
cd "$(dirname "$0")/.."

ci=.ci/run
status=0
while IFS=$'\t' read -r file line command; do
    # The install lines: CI installs from its own list, which it checks
    # against them word for word.
    case $command in "sudo apt-get "* | "sudo dpkg --add-architecture "*) continue ;; esac
    plain=${command#sudo }
    if ! grep -qxF -- "$plain" <(sed -e 's/^[[:space:]]*//' -e 's/[[:space:]]*$//' "$ci"); then
        echo "$file:$line: CI does not run: $command" >&2
        status=1
    fi
done < <(awk '
    FNR == 1 { inside = 0 }
    /^```/ { if (inside) { inside = 0 } else if ($0 ~ /^```sh[[:space:]]*$/) { inside = 1 }; next }
    inside {
        text = $0
        sub(/[[:space:]]+#.*$/, "", text)   # a comment after the command
        sub(/^[[:space:]]+/, "", text)
        if (text == "" || text ~ /^#/) next
        printf "%s\t%d\t%s\n", FILENAME, FNR, text
    }' README.md doc/*.md)
[ "$status" -eq 0 ] && echo "every command in README.md and doc/ is one CI runs"
exit "$status"
