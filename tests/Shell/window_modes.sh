#!/usr/bin/env bash
# The whole game on X servers of 1920 x 1080 and 1366 x 768 with a window manager (openbox),
# switched by a real Alt+Enter (xdotool). After every switch the window's frame
# (_NET_FRAME_EXTENTS) and client geometry (xwininfo) are read:
# - 1920 x 1080, full screen first: the 1366 x 768 window is centred on the work area counting
#   its frame, and five round trips give the same rectangle; started windowed, it is centred
#   the same way.
# - 1366 x 768, where that window with its frame does not fit: Alt+Enter from full screen gives
#   the largest window of the design's ratio that fits, wholly on the work area and centred (one
#   log line when the frame first shows), and round trips give it again; started windowed, it
#   opens so, and a restart keeps the windowed choice that the profile saved.
# Screenshots window_1920_windowed.png, window_1920_fullscreen.png and window_1366.png go into
# the build folder.
# Usage: window_modes.sh <gleamvale> <build folder> [<width> <height>]
set -u
program=$1
build=$2
for tool in openbox xdotool xprop xwininfo Xvfb; do
    command -v "$tool" >/dev/null || { echo "no $tool: skipped"; exit 77; }
done
if [ $# -lt 4 ]; then
    failures=0
    for size in "1920 1080" "1366 768"; do
        set -- $size
        # Each size on an X server of its own (tests/x_server.sh).
        bash "$(dirname "$0")/../x_server.sh" "${1}x${2}x24" bash "$0" "$program" "$build" "$1" "$2" ||
            failures=$((failures + 1))
    done
    [ "$failures" -eq 0 ] && echo "window modes: all checks passed"
    [ "$failures" -eq 0 ]
    exit
fi
width=$3
height=$4
. "$(dirname "$0")/game_window.sh"
game_environment
wm=
pid=
cleanup() {
    [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
    [ -n "$wm" ] && kill "$wm" 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT

openbox >/dev/null 2>&1 &
wm=$!
for _ in $(seq 1 100); do xprop -root _NET_WORKAREA 2>/dev/null | grep -q ' = ' && break; sleep 0.1; done
# The work area as the window manager gives it: x, y, width, height.
read -r work_x work_y work_w work_h < <(xprop -root _NET_WORKAREA | sed 's/.*= //; s/,//g' | awk '{ print $1, $2, $3, $4 }')
echo "screen ${width}x${height}, work area ${work_w}x${work_h} at $work_x,$work_y"

win=
start() {  # <is_windowed>, or nothing for the profile the last run saved
    [ $# -gt 0 ] && echo "<Profiles currentProfile=\"Ann\"><Profile name=\"Ann\"><GameProfile is_windowed=\"$1\"/></Profile></Profiles>" \
        >"$user/profiles.xml"
    rm -f "$log"
    start_program --data_path "$build"
    wait_for_window "$pid"
    for _ in $(seq 1 200); do grep -qs "first frame presented" "$log" && break; sleep 0.1; done
}
stop() {
    kill -TERM "$pid"
    finish
    pid=
    check "SIGTERM ends the run with exit 0 (got $code)" '[ "$code" -eq 0 ]'
    [ "$code" -eq 0 ] || { tail -n 60 "$scratch/err"; sed 's/<[^>]*>/ /g' "$log" | tail -n 40; }
}
# The window as X sees it: "full" or "window", the client's x y width height and the frame's
# left right top bottom.
state() {
    local ext geometry mode
    ext=$(xprop -id "$win" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p' | tr -d ',')
    [ -n "$ext" ] || ext="0 0 0 0"
    if xprop -id "$win" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_FULLSCREEN; then mode=full; else mode=window; fi
    geometry=$(xwininfo -id "$win" 2>/dev/null | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
        /^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF } END { print x, y, w, h }')
    echo "$mode $geometry $ext"
}
# Waits until the window has kept one state for a second and a half (at most 8 s), in $now.
settle() {
    local last="" same=0
    for _ in $(seq 1 80); do
        sleep 0.1
        now=$(state)
        if [ "$now" = "$last" ]; then same=$((same + 1)); else same=0; last=$now; fi
        [ "$same" -ge 15 ] && return
    done
}
# The rectangle a centred window with this frame and client size has: client x y width height.
centred() {  # <left> <right> <top> <bottom> [<client width> <client height>]
    local client_w=${5:-1366} client_h=${6:-768}
    local outer_w=$((client_w + $1 + $2)) outer_h=$((client_h + $3 + $4))
    echo "$((work_x + (work_w - outer_w) / 2 + $1)) $((work_y + (work_h - outer_h) / 2 + $3)) $client_w $client_h"
}
expect_full() {  # <when>
    check "$1: full screen at 0,0 ${width}x${height} (got $now)" '[ "${now%% *}" = full ] && [ "$(echo $now | cut -d" " -f2-5)" = "0 0 $width $height" ]'
}
expect_centred() {  # <when>
    read -r mode x y w h l r t b <<<"$now"
    local want
    want=$(centred "$l" "$r" "$t" "$b")
    check "$1: a window with its frame ($l, $r, $t, $b) centred, client at $want (got $now)" \
        '[ "$mode" = window ] && [ "$t" -gt 0 ] && [ "$x $y $w $h" = "$want" ]'
}
# A window smaller than the design, as large as the work area allows with its frame: the
# design's ratio (1366:768, its width rounded down), wholly on the work area, centred.
expect_fitted() {  # <when>
    read -r mode x y w h l r t b <<<"$now"
    local room_w=$((work_w - l - r)) room_h=$((work_h - t - b)) fit_h fit_w
    fit_h=$((room_w * 384 / 683 < room_h ? room_w * 384 / 683 : room_h))
    fit_w=$((fit_h * 683 / 384))
    local want
    want=$(centred "$l" "$r" "$t" "$b" "$fit_w" "$fit_h")
    check "$1: the largest ${fit_w}x${fit_h} window that fits with its frame ($l, $r, $t, $b), centred at $want (got $now)" \
        '[ "$mode" = window ] && [ "$t" -gt 0 ] && [ "$x $y $w $h" = "$want" ]'
    check "$1: wholly on the work area" \
        '[ $((x - l)) -ge "$work_x" ] && [ $((y - t)) -ge "$work_y" ] && [ $((x + w + r)) -le $((work_x + work_w)) ] && [ $((y + h + b)) -le $((work_y + work_h)) ]'
}
alt_enter() { xdotool key alt+Return; settle; }

if [ "$width" -eq 1920 ]; then
    start 0
    check "the window opens" '[ -n "$win" ]'
    settle
    expect_full "start"
    alt_enter
    expect_centred "Alt+Enter 1"
    first=$now
    import -window root "$build/window_1920_windowed.png"
    for trip in 1 2 3 4 5; do
        alt_enter
        expect_full "round trip $trip, full screen"
        [ "$trip" -eq 1 ] && import -window root "$build/window_1920_fullscreen.png"
        alt_enter
        check "round trip $trip gives the same rectangle ($first, got $now)" '[ "${now%% *}" = window ] && [ "$now" = "$first" ]'
    done
    check "the window was centred again once, when its frame became known" \
        '[ "$(grep -c "window with its frame is centred again" "$log")" -eq 1 ]'
    check "no switch was refused" '! grep -q "windowed mode refused" "$log"'
    stop

    start 1
    settle
    expect_centred "windowed start"
    check "the windowed start lands where the switches did ($first, got $now)" '[ "${now%% *}" = window ] && [ "$now" = "$first" ]'
    alt_enter
    expect_full "windowed start, Alt+Enter"
    alt_enter
    check "and back to the same rectangle (got $now)" '[ "${now%% *}" = window ] && [ "$now" = "$first" ]'
    stop
else
    start 0
    check "the window opens" '[ -n "$win" ]'
    settle
    expect_full "start"
    alt_enter
    expect_fitted "Alt+Enter 1, once the frame is known"
    first=$now
    check "one line says the window shrank to fit when its frame showed" \
        '[ "$(grep -c "window with its frame does not fit the ${work_w}x${work_h} work area: it shrinks to fit" "$log")" -eq 1 ]'
    import -window root "$build/window_1366.png"
    for trip in 1 2; do
        alt_enter
        expect_full "round trip $trip, full screen"
        alt_enter
        check "round trip $trip gives the same window ($first, got $now)" '[ "$now" = "$first" ]'
    done
    check "nothing was refused" '! grep -q "refused" "$log"'
    check "the window shrank once only: its frame is known since" '[ "$(grep -c "it shrinks to fit" "$log")" -eq 1 ]'
    stop

    start 1
    settle
    expect_fitted "windowed start"
    check "the windowed start lands where the switches did ($first, got $now)" '[ "$now" = "$first" ]'
    stop
    check "the profile the game saved keeps the windowed choice" \
        'grep -q "sounds_volume=.*is_windowed=\"1\"" "$user/profiles.xml"'
    start
    settle
    expect_fitted "a restart with the saved profile"
    check "the restart keeps the windowed choice ($first, got $now)" '[ "$now" = "$first" ]'
    stop
fi
echo "$failures failed at ${width}x${height}"
[ "$failures" -eq 0 ]
