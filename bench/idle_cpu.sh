#!/usr/bin/env bash
# The idle main menu's and the idle chapter map's CPU cost, side by side in one run: the game
# started on its generated content for a player with level 1 won and left at the main menu; the
# CPU time of all its threads (utime + stime from /proc) over 4 s, from 6 to 10 s after the
# start, as a percentage of one core. On x11, Play is then clicked (the pointer moved off the
# buttons again), and once the map is shown and 2 s have passed its CPU over the next 4 s, and
# the map's share of the menu's. Also the frames a second the game presented over its whole run
# (its own counter, logged at exit) and its resident memory at the end. A figure for the release
# build, not a test.
# Usage: bench/idle_cpu.sh <gleamvale> <build folder> <x11|offscreen> <windowed|fullscreen>
# x11 runs on its own Xvfb server of GV_IDLE_SCREEN (1366x768 unless set); offscreen on SDL's
# offscreen driver (Mesa), which takes no input: the menu only there.
set -u
program=$1
build=$2
driver=$3
mode=$4
if [ "$driver" = x11 ] && [ -z "${GV_IDLE_SERVER:-}" ]; then
    GV_IDLE_SERVER=1 exec xvfb-run -a -s "-screen 0 ${GV_IDLE_SCREEN:-1366x768}x24" bash "$0" "$@"
fi
. "$(dirname "$0")/../tests/Shell/game_window.sh"
export SDL_AUDIODRIVER=dummy
if [ "$driver" = offscreen ]; then export SDL_VIDEODRIVER=offscreen; else unset SDL_VIDEODRIVER; fi
mkdir -p "$user" "$HOME"
windowed=0
[ "$mode" = windowed ] && windowed=1
echo "<Profiles currentProfile=\"Ann\"><Profile name=\"Ann\"><GameProfile is_windowed=\"$windowed\"><Level num=\"0\" stars=\"3\"/></GameProfile></Profile></Profiles>" \
    >"$user/profiles.xml"

# utime + stime of the process, all threads, in clock ticks.
ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
hz=$(getconf CLK_TCK)
# The CPU of the next 4 s, in % of one core.
cpu_over_4s() {
    local from to
    from=$(ticks)
    sleep 4
    to=$(ticks)
    awk -v a="$from" -v b="$to" -v hz="$hz" 'BEGIN { printf "%.0f", (b - a) * 100 / hz / 4 }'
}
start_program --data_path "$build"
sleep 6
menu=$(cpu_over_4s)
map=
if [ "$driver" = x11 ]; then
    wait_for_window "$pid"
    if [ -n "$win" ] && grep -qs "the main menu opens" "$log"; then
        mark_log
        click 512 444
        if wait_new_log "dialog .LevelSelect. is shown"; then
            xdotool mousemove --window "$win" 1 1
            sleep 2
            map=$(cpu_over_4s)
        fi
    fi
fi
resident=$(awk '/^VmRSS:/ { printf "%.1f", $2 / 1024 }' "/proc/$pid/status")
kill -TERM "$pid"
finish
line=$(grep -so "exit: [0-9]* frames presented, [0-9]* ms after start, [0-9]* ms after the first frame" "$log" | tail -n 1)
fps=$(echo "$line" | awk '{ printf "%.1f", $2 * 1000 / $9 }')
echo "idle main menu, $driver, $mode: $menu % of one core"
if [ -n "$map" ]; then
    echo "idle chapter map, $driver, $mode: $map % of one core, $(awk -v a="$map" -v b="$menu" 'BEGIN { printf "%.2f", a / b }') x the menu"
elif [ "$driver" = x11 ]; then
    echo "idle chapter map, $driver, $mode: not reached (Play did not open the map)"
fi
echo "the run: $fps frames a second, $resident MiB resident at the end (exit code $code)"
grep -so "the [0-9]*x[0-9]* window[^<]*" "$log" | head -n 3
