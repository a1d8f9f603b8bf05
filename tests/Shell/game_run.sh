#!/usr/bin/env bash
# The whole game on an X server (Xvfb), driven by real pointer clicks: the splash's logos hand
# over to the main menu (screenshot), the exit button opens the confirmation (screenshot), its
# menu button closes only the dialog, its next button ends the run with exit 0 and a saved
# profile; after Alt+Enter, SIGTERM saves the full-screen mode and exits 0; a garbage profiles.xml gives a fresh start and is kept as
# profiles.xml.bad; "--pack" writes no profile; a content set without font 42 or with a level
# of 5 colours ends the start-up with exit 1 and one line, the profile untouched; a first start
# plays a chain on level 1 through the window and leaves by the in-game menu, the map and Exit;
# the chapter map pages and remembers its chapter; the options switch the screen mode and save
# the volume.
# Usage: game_run.sh <gleamvale> <build folder>
set -u
program=$1
build=$2
# An X server of its own (tests/x_server.sh), whatever display the suite has: no other test's
# window, pointer or keys meet this run's, and it runs beside them.
if [ -z "${GV_OWN_DISPLAY:-}" ]; then
    GV_OWN_DISPLAY=1 exec bash "$(dirname "$0")/../x_server.sh" 1280x1024x24 bash "$0" "$@"
fi
command -v xdotool >/dev/null || { echo "no xdotool: skipped"; exit 77; }
. "$(dirname "$0")/game_window.sh"
game_environment
windowed='<Profiles currentProfile="Ann"><Profile name="Ann"><GameProfile is_windowed="1"/></Profile></Profiles>'

# Splash, menu, confirmation, its menu button, then exit through next.
echo "$windowed" >"$user/profiles.xml"
start "$build"
check "the window opens" '[ -n "$win" ]'
wait_menu || echo "the main menu did not come up"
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
broken "$scratch/chips" && sed -i -E '/<Element num="17" /s/ chips="[0-9]+"/ chips="5"/' "$scratch/chips/data/levels.xml"
pack "$scratch/chips"
expect_failure "$scratch/chips" "level 17"
broken "$scratch/nocursor" && rm "$scratch/nocursor/data/gui/cursor.png"
pack "$scratch/nocursor"
expect_failure "$scratch/nocursor" "data/gui/cursor"

# A first start through level 1: Play opens its start dialog (screenshot); start opens the play
# screen, whose banner crosses (screenshot); the level's tutorial is paged through and recorded;
# a drag along three cells of the board's first row, at the cell centres of the interface
# layout, is let go as the log says (a chain of one colour is played, else it is too short and a
# chain found on the logged board is dragged too); the cells the chain changed, as the log's
# board after it says, differ between the shots before and after; then the in-game menu's main menu brings the main menu, which opens level
# 1's start dialog again; its menu goes to the map, the map's menu to the main menu, and Exit
# with next ends the run with exit 0.
interface="$build/data/gui/interface/layers.xml"
# The x and y of an element of the interface layout.
element() { sed -n "s|.*name=\"$1\" x=\"\([0-9]*\)\" y=\"\([0-9]*\)\".*|\1 \2|p" "$interface"; }
read -r left top < <(element field/chips/l_t)
read -r right bottom < <(element field/chips/r_b)
# cell_point <column> <row> <columns> <rows>: the cell's centre in design units.
cell_point() {
    awk -v c="$1" -v r="$2" -v w="$3" -v h="$4" -v l="$left" -v t="$top" -v rr="$right" -v b="$bottom" \
        'BEGIN { printf "%.1f %.1f\n", l + (rr - l) / (w - 1) * c, t + (b - t) / (h - 1) * r }'
}
# drag <columns> <rows> <column row>...: presses on the first cell, moves through the others in
# small steps and lets go on the last.
drag() {
    local w=$1 h=$2 x y px py nx ny step
    shift 2
    read -r x y < <(cell_point "$1" "$2" "$w" "$h")
    read -r px py < <(to_pixels "$x" "$y")
    xdotool mousemove --window "$win" "$px" "$py"
    sleep 0.3
    xdotool mousedown 1
    sleep 0.2
    shift 2
    while [ $# -ge 2 ]; do
        read -r x y < <(cell_point "$1" "$2" "$w" "$h")
        read -r nx ny < <(to_pixels "$x" "$y")
        for step in 1 2 3; do
            xdotool mousemove --window "$win" $((px + (nx - px) * step / 3)) $((py + (ny - py) * step / 3))
            sleep 0.1
        done
        px=$nx py=$ny
        shift 2
    done
    sleep 0.2
    xdotool mouseup 1
}
# A path of three cells of one colour on the board rows ("RBGY" by colour, rows apart by "/"):
# "c0 r0 c1 r1 c2 r2", or nothing.
find_chain() {
    awk -v rows="$1" 'BEGIN {
        n = split(rows, row, "/"); w = length(row[1])
        for (r = 0; r < n; ++r) for (c = 0; c < w; ++c) g[c, r] = substr(row[r + 1], c + 1, 1)
        split("1 -1 0 0", dx, " "); split("0 0 1 -1", dy, " ")
        for (r = 0; r < n; ++r) for (c = 0; c < w; ++c) {
            k = g[c, r]; if (k !~ /[RBGY]/) continue
            for (i = 1; i <= 4; ++i) {
                c1 = c + dx[i]; r1 = r + dy[i]; if (!((c1, r1) in g) || g[c1, r1] != k) continue
                for (j = 1; j <= 4; ++j) {
                    c2 = c1 + dx[j]; r2 = r1 + dy[j]
                    if ((c2 == c && r2 == r) || !((c2, r2) in g) || g[c2, r2] != k) continue
                    print c, r, c1, r1, c2, r2; exit
                }
            }
        }
    }'
}
# Window pixels per design unit.
window_scale() {
    xdotool getwindowgeometry --shell "$win" | sed -n 's/^HEIGHT=//p' | awk '{ print $1 / 768 }'
}
# cell_size <columns>: the side of a cell's square in window pixels.
cell_size() {
    awk -v s="$(window_scale)" -v l="$left" -v r="$right" -v w="$1" 'BEGIN { printf "%d", (r - l) / (w - 1) * s }'
}
# cell_difference <shot> <shot> <column> <row> <columns> <rows>: pixels that differ by more than
# 10% between the two shots inside the cell's square. A window wider than the screen stands
# partly off it and a shot holds only its visible part: window pixels left of the screen's edge
# are not in the shot.
cell_difference() {
    local x y px py size geometry wx wy
    read -r x y < <(cell_point "$3" "$4" "$5" "$6")
    read -r px py < <(to_pixels "$x" "$y")
    geometry=$(xdotool getwindowgeometry --shell "$win")
    wx=$(echo "$geometry" | sed -n 's/^X=//p')
    wy=$(echo "$geometry" | sed -n 's/^Y=//p')
    [ "$wx" -lt 0 ] && px=$((px + wx))
    [ "$wy" -lt 0 ] && py=$((py + wy))
    size=$(cell_size "$5")
    compare -metric AE -fuzz 10% -extract "${size}x$size+$((px - size / 2))+$((py - size / 2))" \
        "$build/$1" "$build/$2" null: 2>&1
}

echo "$windowed" >"$user/profiles.xml"
rm -f "$user/log.html"
start "$build"
wait_menu || echo "the main menu did not come up"
click 512 444
sleep 3
check_soon "Play on a first start opens the start dialog of level 1" 'grep -q "start dialog of level 1 opens" "$log"'
shot game_level_start.png
# Without stars there is no upgrades button: back and start stand centred, start at 520 to 720.
click 620 616
sleep 3
shot game_play_banner.png
check "its start button puts level 1 in play after the start banner" 'wait_log "level 1 is in play, its board by rows "'
rows=$(sed -n 's|.*level 1 is in play, its board by rows \([RBGY*./]*\).*|\1|p' "$log" | head -n 1)
first=${rows%%/*}
columns=${#first}
count=$(echo "$rows" | awk -F/ '{ print NF }')
check "the logged board has 8 rows of 8 chips (got $rows)" '[ "$columns" -eq 8 ] && [ "$count" -eq 8 ]'
sleep 1.5
shot game_tutorial.png
# The tutorial of level 1 has two pages; next on the last records it.
click 767 678
sleep 1.5
click 767 678
sleep 2
check_soon "the tutorial of level 1 is paged through and recorded" \
    'grep -q "<Tutorial level=\"1\" complete=\"1\"/>" "$user/profiles.xml"'

# Three cells of the first row: the first three of one colour, else the first three.
at=0 played=""
for i in $(seq 0 $((columns - 3))); do
    colour=${first:$i:1}
    if [ "${first:$((i + 1)):1}" = "$colour" ] && [ "${first:$((i + 2)):1}" = "$colour" ]; then
        at=$i played=yes
        break
    fi
done
expected=1
[ "${first:$((at + 1)):1}" = "${first:$at:1}" ] && expected=2
[ "$expected" -eq 2 ] && [ "${first:$((at + 2)):1}" = "${first:$at:1}" ] && expected=3
shot game_play_before.png
drag "$columns" "$count" "$at" 0 $((at + 1)) 0 $((at + 2)) 0
sleep 1
if [ -n "$played" ]; then
    check_soon "the first row's cells $at to $((at + 2)) of one colour (${first:$at:3}) are played as a chain" \
        'grep -q "the board plays a released chain of 3 chips" "$log"'
else
    check_soon "the first row's cells $at to $((at + 2)) (${first:$at:3}) are let go as too short, $expected of one colour" \
        'grep -q "the board lets a chain of $expected chips go: too short" "$log"'
    check "and nothing was played" '! grep -q "the board plays a released chain" "$log"'
    read -r -a cells < <(find_chain "$rows")
    check "the logged board offers a chain (${cells[*]:-none})" '[ "${#cells[@]}" -eq 6 ]'
    shot game_play_before.png
    drag "$columns" "$count" "${cells[@]}"
    sleep 1
    check_soon "the chain found on the board, ${cells[*]}, is played" 'grep -q "the board plays a released chain of 3 chips" "$log"'
fi
# The pointer off the board, the board as the log says the chain left it, and the shot: every
# cell whose chip changed colour differs from the shot before the chain in more than a quarter of
# its square. A refill of the very colours taken changes no cell: then a chain found on the
# logged board is played too, up to three more times.
side=$(cell_size "$columns")
quarter=$((side * side / 4))
# settled <chains played>: waits up to 30 s for that many "board after the chain" lines.
settled() {
    for _ in $(seq 1 300); do
        [ "$(grep -c "the board after the chain, by rows " "$log")" -ge "$1" ] && return 0
        sleep 0.1
    done
    return 1
}
chains=1
while :; do
    xdotool mousemove --window "$win" 1 1
    check "chain $chains runs and the log names the board it leaves" 'settled $chains'
    after=$(sed -n 's|.*the board after the chain, by rows \([RBGY*./]*\).*|\1|p' "$log" | tail -n 1)
    sleep 1.5
    shot game_play_chain.png
    changed_cells=$(awk -v a="$rows" -v b="$after" 'BEGIN {
        n = split(a, ra, "/"); split(b, rb, "/")
        for (r = 1; r <= n; ++r) for (c = 1; c <= length(ra[r]); ++c)
            if (substr(ra[r], c, 1) != substr(rb[r], c, 1)) printf "%d %d ", c - 1, r - 1 }')
    [ -n "$changed_cells" ] || [ "$chains" -ge 4 ] && break
    rows=$after
    read -r -a cells < <(find_chain "$rows")
    check "the refill kept the colours: the board $rows offers another chain (${cells[*]:-none})" \
        '[ "${#cells[@]}" -eq 6 ]'
    shot game_play_before.png
    drag "$columns" "$count" "${cells[@]}"
    chains=$((chains + 1))
done
check "the chains changed the logged board (cells: ${changed_cells:-none}; $after)" '[ -n "$changed_cells" ]'
set -- $changed_cells
while [ $# -ge 2 ]; do
    changed=$(cell_difference game_play_before.png game_play_chain.png "$1" "$2" "$columns" "$count")
    check "and the shot shows cell ($1, $2) changed ($changed pixels, more than $quarter)" \
        '[ "${changed%%.*}" -gt "$quarter" ] 2>/dev/null'
    shift 2
done

read -r mx my < <(element menu/in)
click $((mx + 102)) $((my + 31))
sleep 2
shot game_ingame_menu.png
click 512 430
sleep 4
check_soon "the in-game menu's main menu brings the main menu, which opens level 1's start again" \
    '[ "$(grep -c "start dialog of level 1 opens" "$log")" -eq 2 ]'
click 400 620
sleep 3
shot game_map_after_level.png
click 150 700
sleep 3
click 512 646
sleep 3
click 634 483
finish
check "then Exit and next end the run with exit 0 (got $code)" '[ "$code" -eq 0 ]'

# The chapter map on the shipped content, chapter 1 won with 36 stars: Play opens the map, the
# right arrow pages to chapter 2 (its level 21 open, 22 locked) and records last_cluster at once;
# the next run opens chapter 2.
levels=""
for n in $(seq 0 19); do levels="$levels<Level num=\"$n\" stars=\"$([ "$n" -lt 16 ] && echo 2 || echo 1)\"/>"; done
echo "<Profiles currentProfile=\"Ann\"><Profile name=\"Ann\"><GameProfile crystals=\"40\" last_cluster=\"0\" is_windowed=\"1\">$levels</GameProfile></Profile></Profiles>" >"$user/profiles.xml"
start "$build"
wait_menu || echo "the main menu did not come up"
click 512 444
sleep 2
shot game_map.png
click 980 374
sleep 2
check_soon "paging records last_cluster 1 at once" 'grep -q "last_cluster=\"1\"" "$user/profiles.xml"'
shot game_map_chapter2.png
click 289 208
sleep 1
check "level 22 is locked: its click asks for nothing" '! grep -q "start dialog of level 22 " "$user/log.html"'
click 178 208
sleep 2
check_soon "level 21 is open: its click opens its start dialog" 'grep -q "start dialog of level 21 opens" "$user/log.html"'
shot game_level_start_21.png
kill -TERM "$pid"
finish
check "SIGTERM on the map ends with exit 0 (got $code)" '[ "$code" -eq 0 ]'
rm -f "$user/log.html"
start "$build"
wait_menu || echo "the main menu did not come up"
click 512 444
sleep 2
click 178 208
sleep 1
check_soon "the next run opens chapter 2" 'grep -q "start dialog of level 21 " "$user/log.html"'
kill -TERM "$pid"
finish
check "SIGTERM over level 21's start dialog ends with exit 0 (got $code)" '[ "$code" -eq 0 ]'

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
wait_menu || echo "the main menu did not come up"
click 512 553
sleep 2
shot game_options.png
click 632 510
sleep 3
read -r sw sh < <(xdotool getdisplaygeometry)
# window_size: the window's WIDTHxHEIGHT.
window_size() {
    local geometry
    geometry=$(xdotool getwindowgeometry --shell "$win")
    echo "$(echo "$geometry" | sed -n "s/^WIDTH=//p")x$(echo "$geometry" | sed -n "s/^HEIGHT=//p")"
}
soon '[ "$(window_size)" = "${sw}x$sh" ]'
size=$(window_size)
check "the full-screen switch fills the ${sw}x$sh screen (got $size)" '[ "$size" = "${sw}x$sh" ]'
check_soon "and records is_windowed 0 at once" 'grep -q "is_windowed=\"0\"" "$user/profiles.xml"'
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
# The release saves at once; the file held 0.5 before it.
soon '! grep -q "sounds_volume=\"0.500000\"" "$user/profiles.xml"'
volume=$(sed -n 's/.*sounds_volume="\([0-9.]*\)".*/\1/p' "$user/profiles.xml")
check "the sound released at a quarter saves 0.25 within a knob pixel (got $volume)" \
    'awk -v v="$volume" "BEGIN { exit !(v > 0.25 - 1.5 / 298 && v < 0.25 + 1.5 / 298) }"'
kill -TERM "$pid"
finish
check "SIGTERM with the options open ends with exit 0 (got $code)" '[ "$code" -eq 0 ]'
if [ -n "$wm" ]; then kill "$wm"; wait "$wm" 2>/dev/null; fi

echo "$failures failed"
[ "$failures" -eq 0 ]
