#!/usr/bin/env bash
# The whole game on an X server (Xvfb), driven by real pointer clicks: the splash's logos hand
# over to the main menu (screenshot), the exit button opens the confirmation (screenshot), its
# menu button closes only the dialog, its next button ends the run with exit 0 and a saved
# profile; after Alt+Enter, SIGTERM saves the full-screen mode and exits 0; a garbage profiles.xml gives a fresh start and is kept as
# profiles.xml.bad; "--pack" writes no profile; a content set without font 42 or with a level
# of 5 colours ends the start-up with exit 1 and one line, the profile untouched; the chapter
# map pages and remembers its chapter; the options switch the screen mode and save the volume.
# Usage: game_run.sh <gleamvale> <build folder>
set -u
program=$1
build=$2
if [ -z "${DISPLAY:-}" ]; then exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$@"; fi
command -v xdotool >/dev/null || { echo "no xdotool: skipped"; exit 77; }
. "$(dirname "$0")/game_window.sh"
game_environment
windowed='<Profiles currentProfile="Ann"><Profile name="Ann"><GameProfile is_windowed="1"/></Profile></Profiles>'

# Design units (1024 x 768, centred and scaled to the window's height) to window pixels.
to_pixels() {
    local geometry width height
    geometry=$(xdotool getwindowgeometry --shell "$win")
    width=$(echo "$geometry" | sed -n 's/^WIDTH=//p')
    height=$(echo "$geometry" | sed -n 's/^HEIGHT=//p')
    awk -v w="$width" -v h="$height" -v x="$1" -v y="$2" \
        'BEGIN { s = h / 768; printf "%d %d\n", (w - 1024 * s) / 2 + x * s, y * s }'
}
click() {
    read -r x y < <(to_pixels "$1" "$2")
    xdotool mousemove --window "$win" "$x" "$y"
    sleep 0.3
    xdotool click 1
}
# A screenshot of the window; a window that is gone gives none instead of a wait without end.
shot() { timeout 20 import -window "$win" "$build/$1"; }

# Splash, menu, confirmation, its menu button, then exit through next.
echo "$windowed" >"$user/profiles.xml"
start "$build"
check "the window opens" '[ -n "$win" ]'
sleep 10
shot game_menu.png
click 512 646
sleep 3
shot game_exit_confirmation.png
click 390 483
sleep 3
check "the confirmation's menu button leaves the game running" 'kill -0 $pid'
shot game_menu_again.png
click 512 646
sleep 3
click 634 483
finish
check "next ends the run with exit 0 (got $code)" '[ "$code" -eq 0 ]'
golden='<GameProfile crystals="0" last_cluster="0" sounds_volume="0.500000" music_volume="0.500000" is_windowed="1">'
check "profiles.xml holds the saved element" 'grep -qF "$golden" "$user/profiles.xml"'

# Alt+Enter goes full screen; SIGTERM saves with the mode the window is in and ends with 0.
echo "$windowed" >"$user/profiles.xml"
start "$build"
sleep 4
xdotool key alt+Return
sleep 2
kill -TERM "$pid"
finish
check "SIGTERM ends with exit 0 (got $code)" '[ "$code" -eq 0 ]'
full='<GameProfile crystals="0" last_cluster="0" sounds_volume="0.500000" music_volume="0.500000" is_windowed="0">'
check "and the profile is saved, full screen after Alt+Enter" 'grep -qF "$full" "$user/profiles.xml"'

# A damaged profile store: kept aside, a fresh start.
echo 'garbage <<< not a store' >"$user/profiles.xml"
start "$build"
sleep 4
kill -TERM "$pid"
finish
check "a garbage store still runs and ends with 0 (got $code)" '[ "$code" -eq 0 ]'
check "profiles.xml.bad keeps the garbage" 'grep -q garbage "$user/profiles.xml.bad"'
check "profiles.xml is fresh" 'grep -q "<GameProfile" "$user/profiles.xml"'

# Broken content sets, packed by the program itself: "--pack" writes no profile; start-up on
# them fails with one line and leaves the profile as it was.
broken() {  # <folder> <label>
    mkdir -p "$1"
    cp -r "$build/data" "$build/logo" "$1/"
    cp "$program" "$1/game"
}
pack() {  # <folder>
    rm -f "$user/profiles.xml"
    (cd "$1" && SDL_VIDEODRIVER=offscreen exec ./game --pack here >"$scratch/out" 2>"$scratch/err") &
    pid=$!
    for _ in $(seq 1 600); do grep -qs "packed data/ into data.dat" "$user/log.html" && break; sleep 0.1; done
    kill -TERM "$pid"
    finish
    check "--pack of $1 ends with 0 (got $code)" '[ "$code" -eq 0 ]'
    check "--pack writes no profile" '[ ! -e "$user/profiles.xml" ]'
}
expect_failure() {  # <folder> <text the line names>
    named=$2
    echo "$windowed" >"$user/profiles.xml"
    cp "$user/profiles.xml" "$scratch/before.xml"
    start "$1"
    finish
    check "start-up on $1 exits 1 (got $code)" '[ "$code" -eq 1 ]'
    check "with one line on the error output naming $named" \
        '[ "$(grep -c "start-up failed" "$scratch/err")" -eq 1 ] && grep "^gleamvale: start-up failed" "$scratch/err" | grep -qF "$named"'
    check "and the profile untouched" 'cmp -s "$user/profiles.xml" "$scratch/before.xml"'
}
broken "$scratch/nofont" && rm "$scratch/nofont/data/font/42.fnt"
pack "$scratch/nofont"
expect_failure "$scratch/nofont" "data/font/42"
broken "$scratch/chips" && sed -i 's/num="17" moves="28" time="0" chips="4"/num="17" moves="28" time="0" chips="5"/' "$scratch/chips/data/levels.xml"
pack "$scratch/chips"
expect_failure "$scratch/chips" "level 17"
broken "$scratch/nocursor" && rm "$scratch/nocursor/data/gui/cursor.png"
pack "$scratch/nocursor"
expect_failure "$scratch/nocursor" "data/gui/cursor"

# A first start: Play opens the start dialog of level 1 (screenshot); its start button hides it
# and opens the level's play screen (screenshot; a play screen that cannot be built logs a line
# naming it).
echo "$windowed" >"$user/profiles.xml"
rm -f "$user/log.html"
start "$build"
sleep 10
click 512 444
sleep 3
check "Play on a first start opens the start dialog of level 1" 'grep -q "start dialog of level 1 opens" "$user/log.html"'
shot game_level_start.png
click 512 616
sleep 2
check "its start button opens the play screen of level 1" '! grep -q "play screen of level 1 " "$user/log.html"'
sleep 3
shot game_play_screen.png
check "and the game runs on" 'kill -0 $pid'
kill -TERM "$pid"
finish
check "then SIGTERM ends with exit 0 (got $code)" '[ "$code" -eq 0 ]'

# The chapter map on the shipped content, chapter 1 won with 36 stars: Play opens the map, the
# right arrow pages to chapter 2 (its level 21 open, 22 locked) and records last_cluster at once;
# the next run opens chapter 2.
levels=""
for n in $(seq 0 19); do levels="$levels<Level num=\"$n\" stars=\"$([ "$n" -lt 16 ] && echo 2 || echo 1)\"/>"; done
echo "<Profiles currentProfile=\"Ann\"><Profile name=\"Ann\"><GameProfile crystals=\"40\" last_cluster=\"0\" is_windowed=\"1\">$levels</GameProfile></Profile></Profiles>" >"$user/profiles.xml"
start "$build"
sleep 10
click 512 444
sleep 2
shot game_map.png
click 980 374
sleep 2
check "paging records last_cluster 1 at once" 'grep -q "last_cluster=\"1\"" "$user/profiles.xml"'
shot game_map_chapter2.png
click 289 208
sleep 1
check "level 22 is locked: its click asks for nothing" '! grep -q "start dialog of level 22 " "$user/log.html"'
click 178 208
sleep 2
check "level 21 is open: its click opens its start dialog" 'grep -q "start dialog of level 21 opens" "$user/log.html"'
shot game_level_start_21.png
kill -TERM "$pid"
finish
rm -f "$user/log.html"
start "$build"
sleep 10
click 512 444
sleep 2
click 178 208
sleep 1
check "the next run opens chapter 2" 'grep -q "start dialog of level 21 " "$user/log.html"'
kill -TERM "$pid"
finish

# The options, windowed: the full-screen switch goes full screen and saves it at once; Alt+Enter
# comes back, the switches follow and the file stays; the sound knob released at a quarter.
# Full screen needs a window manager on the X server.
wm=
if command -v openbox >/dev/null; then
    openbox >/dev/null 2>&1 &
    wm=$!
    sleep 1
fi
echo "$windowed" >"$user/profiles.xml"
start "$build"
sleep 10
click 512 553
sleep 2
shot game_options.png
click 632 510
sleep 3
read -r sw sh < <(xdotool getdisplaygeometry)
geometry=$(xdotool getwindowgeometry --shell "$win")
size="$(echo "$geometry" | sed -n "s/^WIDTH=//p")x$(echo "$geometry" | sed -n "s/^HEIGHT=//p")"
check "the full-screen switch fills the ${sw}x$sh screen (got $size)" '[ "$size" = "${sw}x$sh" ]'
check "and records is_windowed 0 at once" 'grep -q "is_windowed=\"0\"" "$user/profiles.xml"'
shot game_options_fullscreen.png
cp "$user/profiles.xml" "$scratch/fullscreen.xml"
xdotool key alt+Return
sleep 3
shot game_options_windowed_again.png
check "Alt+Enter changes nothing in the file" 'cmp -s "$user/profiles.xml" "$scratch/fullscreen.xml"'
# At 0.5 the knob stands at x 531 of a 298-unit travel; a quarter lies 74.5 units to the left.
read -r kx ky < <(to_pixels 531 274)
read -r qx qy < <(to_pixels 456.5 274)
xdotool mousemove --window "$win" "$kx" "$ky"
sleep 0.3
xdotool mousedown 1
for step in 1 2 3 4 5; do
    xdotool mousemove --window "$win" $((kx + (qx - kx) * step / 5)) "$ky"
    sleep 0.1
done
sleep 0.3
xdotool mouseup 1
sleep 1
volume=$(sed -n 's/.*sounds_volume="\([0-9.]*\)".*/\1/p' "$user/profiles.xml")
check "the sound released at a quarter saves 0.25 within a knob pixel (got $volume)" \
    'awk -v v="$volume" "BEGIN { exit !(v > 0.25 - 1.5 / 298 && v < 0.25 + 1.5 / 298) }"'
kill -TERM "$pid"
finish
if [ -n "$wm" ]; then kill "$wm"; wait "$wm" 2>/dev/null; fi

echo "$failures failed"
[ "$failures" -eq 0 ]
