#!/usr/bin/env bash
# The game's frame pacing on an X server with a window manager: at the idle main menu it presents
# no more than 65 frames a second and at least 10 (a limit, not a speed test: its own frame
# counter, logged when the window is minimised and restored and at exit); a minimised window
# presents none for 3 s; SIGTERM still ends the run with 0.
# Usage: frame_pacing.sh <gleamvale> <build folder>
set -u
program=$1
build=$2
# Its own X server (tests/x_server.sh): minimising needs a window manager, which it starts there,
# and no other test's window meets this run's.
if [ -z "${GV_OWN_DISPLAY:-}" ]; then
    GV_OWN_DISPLAY=1 exec bash "$(dirname "$0")/../x_server.sh" 1920x1080x24 bash "$0" "$@"
fi
command -v xdotool >/dev/null || { echo "no xdotool: skipped"; exit 77; }
command -v openbox >/dev/null || { echo "no window manager (openbox): skipped"; exit 77; }
. "$(dirname "$0")/game_window.sh"
game_environment
wm=
cleanup() {
    [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
    [ -n "$wm" ] && kill "$wm" 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT
echo '<Profiles currentProfile="Ann"><Profile name="Ann"><GameProfile is_windowed="1"/></Profile></Profiles>' \
    >"$user/profiles.xml"

openbox >"$scratch/wm.log" 2>&1 &
wm=$!
for _ in $(seq 1 50); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.1; done

start "$build"
check "the window opens" '[ -n "$win" ]'

# Waits for the n-th log line of that event; sets frames and ms (since start) from it.
frames=0
ms=0
await() {  # <event> <n>
    local line=
    for _ in $(seq 1 100); do
        line=$(grep -so "$1: [0-9]* frames presented, [0-9]* ms after start" "$log" | sed -n "$2p")
        [ -n "$line" ] && break
        sleep 0.1
    done
    frames=$(echo "$line" | sed -n 's/.*: \([0-9]*\) frames presented, \([0-9]*\) ms after start.*/\1/p')
    ms=$(echo "$line" | sed -n 's/.*: \([0-9]*\) frames presented, \([0-9]*\) ms after start.*/\2/p')
    [ -n "$frames" ]
}

# The splash hands over to the main menu; a minimise and restore marks where the 5 s begin.
wait_menu || echo "the main menu did not come up"
xdotool windowminimize --sync "$win"
check "minimising is logged" 'await "window minimised" 1'
xdotool windowactivate "$win" 2>/dev/null || xdotool windowmap "$win"
check "restoring is logged" 'await "window restored" 1'
from_frames=$frames from_ms=$ms
sleep 5
xdotool windowminimize --sync "$win"
check "the second minimise is logged" 'await "window minimised" 2'
rate=$(awk -v f="$((frames - from_frames))" -v t="$((ms - from_ms))" 'BEGIN { printf "%.1f", (t > 0 ? f * 1000 / t : 0) }')
echo "idle main menu: $((frames - from_frames)) frames in $((ms - from_ms)) ms: $rate frames a second"
check "at most 65 frames a second at the idle menu (got $rate)" 'awk -v r="$rate" "BEGIN { exit !(r <= 65) }"'
check "at least 10 frames a second at the idle menu (got $rate)" 'awk -v r="$rate" "BEGIN { exit !(r >= 10) }"'
minimised_frames=$frames

# Minimised for 3 s, then SIGTERM.
sleep 3
kill -TERM "$pid"
for _ in $(seq 1 600); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
wait "$pid"
code=$?
pid=
check "SIGTERM while minimised ends with exit 0 (got $code)" '[ "$code" -eq 0 ]'
check "the frame count is logged at exit" 'await "exit" 1'
check "a minimised window presents no frame (minimised at $minimised_frames, $frames at exit)" \
    '[ "$frames" -eq "$minimised_frames" ]'

if [ "$failures" -ne 0 ]; then
    echo "error output:"; tail -n 40 "$scratch/err"
    exit 1
fi
echo "frame pacing: all checks passed"
