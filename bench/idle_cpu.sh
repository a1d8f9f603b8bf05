#!/usr/bin/env bash
# The idle main menu's CPU cost: the game started on its generated content and left at the main
# menu; the CPU time of all its threads (utime + stime from /proc) over 4 s, from 6 to 10 s after
# the start, as a percentage of one core, and the frames a second it presented over the run (its
# own counter, logged at exit), and its resident memory at 10 s. A figure for the release build,
# not a test.
# Usage: bench/idle_cpu.sh <gleamvale> <build folder> <x11|offscreen> <windowed|fullscreen>
# x11 runs on its own Xvfb server of GV_IDLE_SCREEN (1366x768 unless set); offscreen on SDL's
# offscreen driver (Mesa).
set -u
program=$1
build=$2
driver=$3
mode=$4
if [ "$driver" = x11 ] && [ -z "${GV_IDLE_SERVER:-}" ]; then
    GV_IDLE_SERVER=1 exec xvfb-run -a -s "-screen 0 ${GV_IDLE_SCREEN:-1366x768}x24" bash "$0" "$@"
fi
. "$(dirname "$0")/../tests/game/run_lib.sh"
export SDL_AUDIODRIVER=dummy
if [ "$driver" = offscreen ]; then export SDL_VIDEODRIVER=offscreen; else unset SDL_VIDEODRIVER; fi
mkdir -p "$user" "$HOME"
windowed=0
[ "$mode" = windowed ] && windowed=1
echo "<Profiles currentProfile=\"Ann\"><Profile name=\"Ann\"><GameProfile is_windowed=\"$windowed\"/></Profile></Profiles>" \
    >"$user/profiles.xml"

# utime + stime of the process, all threads, in clock ticks.
ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
start_program --data_path "$build"
sleep 6
from=$(ticks)
sleep 4
to=$(ticks)
resident=$(awk '/^VmRSS:/ { printf "%.1f", $2 / 1024 }' "/proc/$pid/status")
kill -TERM "$pid"
finish
hz=$(getconf CLK_TCK)
cpu=$(awk -v a="$from" -v b="$to" -v hz="$hz" 'BEGIN { printf "%.0f", (b - a) * 100 / hz / 4 }')
line=$(grep -so "exit: [0-9]* frames presented, [0-9]* ms after start, [0-9]* ms after the first frame" "$log" | tail -n 1)
fps=$(echo "$line" | awk '{ printf "%.1f", $2 * 1000 / $9 }')
echo "idle main menu, $driver, $mode: $cpu % of one core, $fps frames a second, $resident MiB resident (exit code $code)"
grep -so "the [0-9]*x[0-9]* window[^<]*" "$log" | head -n 3
