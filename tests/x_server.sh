#!/usr/bin/env bash
# Runs a command on an X server of its own (Xvfb) and ends the server after it; the command's
# exit code is this script's. The server takes the first free display number itself and names it
# once it accepts connections (-displayfd), so that any number of these starting at once never
# pick the same one (xvfb-run -a guesses a number and can lose that race).
# Usage: x_server.sh <width>x<height>x<depth> <command> [<argument>...]
set -u
screen=${1:?usage: x_server.sh <width>x<height>x<depth> <command> [<argument>...]}
shift
command -v Xvfb >/dev/null || { echo "x_server.sh: no Xvfb" >&2; exit 1; }
folder=$(mktemp -d "${TMPDIR:-/tmp}/gv-x.XXXXXX") || exit 1
server=
cleanup() {
    if [ -n "$server" ]; then
        kill "$server" 2>/dev/null
        wait "$server" 2>/dev/null
    fi
    rm -rf "$folder"
}
trap cleanup EXIT
trap 'exit 143' TERM
trap 'exit 130' INT
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$folder/display" >"$folder/server.log" 2>&1 &
server=$!
display=
for _ in $(seq 1 300); do
    display=$(head -n 1 "$folder/display" 2>/dev/null)
    [ -n "$display" ] && break
    kill -0 "$server" 2>/dev/null || break
    sleep 0.1
done
if [ -z "$display" ]; then
    echo "x_server.sh: Xvfb did not start:" >&2
    cat "$folder/server.log" >&2
    exit 1
fi
export DISPLAY=":$display"
"$@"
