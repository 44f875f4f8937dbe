#!/bin/sh
# Runs every "$ command" that a block of the README shows and compares what
# it prints with the lines shown under it, so that the README's sessions
# stay what the programs print. Line ends are compared without their CR:
# quorvex ends its lines with CR LF, which a terminal does not show.
#   readme_sessions.sh BUILD_DIR README.md   (run from the source tree)
set -eu
PATH="$1:$PATH"
export PATH
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
awk -v dir="$work" '
/^```/ { inblock = !inblock; shown = ""; next }
inblock && /^\$ / {
    ++count
    command = dir "/" count ".command"
    print substr($0, 3) > command
    close(command)
    if (shown != "") close(shown)
    shown = dir "/" count ".shown"
    printf "" > shown
    next
}
inblock && shown != "" { print > shown }
' "$2"
status=0
count=0
for command in "$work"/*.command; do
    [ -e "$command" ] || break
    count=$((count + 1))
    session=${command%.command}
    sh -c "$(cat "$command")" 2>/dev/null | tr -d '\r' > "$session.printed" || :
    if ! cmp -s "$session.shown" "$session.printed"; then
        echo "The README shows, for \$ $(cat "$command"):"
        cat "$session.shown"
        echo "but it prints:"
        cat "$session.printed"
        status=1
    fi
done
echo "$count sessions of the README run"
exit $status
