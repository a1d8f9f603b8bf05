#!/usr/bin/env bash
# A second start with the same caption asks the first to restore its window and exits 0,
# while the first keeps running; SIGTERM then closes the first through its close path.
# Needs an X server (./test runs the suite on one, tests/x_server.sh); skipped without one.
set -u
program=$1
if [ -z "${DISPLAY:-}" ]; then echo "no DISPLAY: skipped"; exit 77; fi
scratch=$(mktemp -d)
first=
cleanup() { [ -n "$first" ] && kill -KILL "$first" 2>/dev/null; rm -rf "$scratch"; }
trap cleanup EXIT
export SDL_VIDEODRIVER=x11 HOME="$scratch/home" XDG_DATA_HOME="$scratch/data" XDG_RUNTIME_DIR="$scratch/run"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
caption="Gleamvale second instance $$"
failures=0
check() { if ! eval "$2"; then echo "FAIL: $1"; failures=$((failures + 1)); fi; }

"$program" "$caption" >"$scratch/first.out" 2>"$scratch/first.err" &
first=$!
# The first instance answers once its window exists.
for _ in $(seq 100); do
    compgen -G "$XDG_RUNTIME_DIR/gleamvale-window-*.sock" >/dev/null && break
    kill -0 "$first" 2>/dev/null || break
    sleep 0.1
done
check "the first instance listens" 'compgen -G "$XDG_RUNTIME_DIR/gleamvale-window-*.sock" >/dev/null'

timeout 30 "$program" "$caption" >"$scratch/second.out" 2>"$scratch/second.err"
code=$?
check "the second instance exits 0 (got $code)" '[ "$code" -eq 0 ]'
check "the first instance keeps running" 'kill -0 "$first" 2>/dev/null'
for _ in $(seq 50); do
    grep -q "restored at the request of another instance" "$scratch/first.err" && break
    sleep 0.1
done
check "the first instance restored its window" 'grep -q "restored at the request of another instance" "$scratch/first.err"'

# A different caption is a different program window: that start runs on its own.
"$program" "$caption (other)" >/dev/null 2>&1 &
other=$!
sleep 1
check "another caption starts its own window" 'kill -0 "$other" 2>/dev/null'
kill -TERM "$other" 2>/dev/null; wait "$other" 2>/dev/null

kill -TERM "$first"
timeout 20 tail --pid="$first" -f /dev/null
wait "$first"
code=$?
first=
check "SIGTERM ends the first instance through its close path with 0 (got $code)" '[ "$code" -eq 0 ]'
check "its log ended normally" 'grep -q "log terminated" "$scratch/first.err"'
check "no socket is left behind" '! compgen -G "$XDG_RUNTIME_DIR/gleamvale-window-*.sock" >/dev/null'

if [ "$failures" -ne 0 ]; then
    echo "--- first instance stderr"; cat "$scratch/first.err"
    echo "--- second instance stderr"; cat "$scratch/second.err"
    exit 1
fi
echo "second instance: all checks passed"
