#!/bin/sh
# Runs every "$ command" that a block of the README and the guides shows
# and compares what it prints with the lines shown under it, so that their
# sessions stay what the programs print. Line ends are compared without
# their CR: quorvex ends its lines with CR LF, which a terminal does not
# show.
#   readme_sessions.sh BUILD_DIR README.md [doc/GUIDE.md...]
#   (run from the source tree)
set -eu
PATH="$1:$PATH"
export PATH
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
awk -v dir="$work" '
FNR == 1 { inblock = 0; shown = "" }
/^```/ { inblock = !inblock; shown = ""; next }
inblock && /^\$ / {
    ++count
    command = dir "/" count ".command"
    print substr($0, 3) > command
    close(command)
    from = dir "/" count ".file"
    print FILENAME > from
    close(from)
    if (shown != "") close(shown)
    shown = dir "/" count ".shown"
    printf "" > shown
    next
}
inblock && shown != "" { print > shown }
' "$@"
status=0
count=0
for command in "$work"/*.command; do
    [ -e "$command" ] || break
    count=$((count + 1))
    session=${command%.command}
    sh -c "$(cat "$command")" 2>/dev/null | tr -d '\r' > "$session.printed" || :
    if ! cmp -s "$session.shown" "$session.printed"; then
        echo "$(cat "$session.file") shows, for \$ $(cat "$command"):"
        cat "$session.shown"
        echo "but it prints:"
        cat "$session.printed"
        status=1
    fi
done
echo "$count sessions of $* run"
exit $status
