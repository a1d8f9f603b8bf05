#!/usr/bin/env bash
# The whole game on an X server (Xvfb), driven by real pointer clicks: the splash's logos hand
# over to the main menu (screenshot), the exit button opens the confirmation (screenshot), its
# menu button closes only the dialog, its next button ends the run with exit 0 and a saved
# profile; after Alt+Enter, SIGTERM saves the full-screen mode and exits 0; a garbage profiles.xml gives a fresh start and is kept as
# profiles.xml.bad; "--pack" writes no profile; a content set without font 42 or with a level
# of 5 colours ends the start-up with exit 1 and one line, the profile untouched.
# Usage: game_run.sh <gleamvale> <build folder>
set -u
program=$1
build=$2
if [ -z "${DISPLAY:-}" ]; then exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$@"; fi
command -v xdotool >/dev/null || { echo "no xdotool: skipped"; exit 77; }
scratch=$(mktemp -d)
# Its own runtime folder: the game's windows must meet no other test's window of the same
# caption (one would take the other for a running game and hand over to it).
export XDG_RUNTIME_DIR="$scratch/run"
mkdir -m 700 -p "$XDG_RUNTIME_DIR"
trap 'rm -rf "$scratch"' EXIT
failures=0
check() { if eval "$2"; then echo "ok: $1"; else echo "FAIL: $1"; failures=$((failures + 1)); fi; }
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")/.." && pwd)/lsan.supp"
export XDG_DATA_HOME="$scratch/data" HOME="$scratch/home" SDL_AUDIODRIVER=dummy
# The suite runs headless; these runs need a real window on the X server.
unset SDL_VIDEODRIVER
user="$scratch/data/Pellwick Games/Gleamvale"
mkdir -p "$user"
windowed='<Profiles currentProfile="Ann"><Profile name="Ann"><GameProfile is_windowed="1"/></Profile></Profiles>'

. "$(dirname "$0")/start_game.sh"
# Design units (1024 x 768, centred and scaled to the window's height) to window pixels.
click() {
    local geometry width height
    geometry=$(xdotool getwindowgeometry --shell "$win")
    width=$(echo "$geometry" | sed -n 's/^WIDTH=//p')
    height=$(echo "$geometry" | sed -n 's/^HEIGHT=//p')
    read -r x y < <(awk -v w="$width" -v h="$height" -v x="$1" -v y="$2" \
        'BEGIN { s = h / 768; printf "%d %d\n", (w - 1024 * s) / 2 + x * s, y * s }')
    xdotool mousemove --window "$win" "$x" "$y"
    sleep 0.3
    xdotool click 1
}
shot() { import -window "$win" "$build/$1"; }
finish() {  # waits up to 60 s for the run to end; its code in $code
    for _ in $(seq 1 600); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    if kill -0 "$pid" 2>/dev/null; then kill -KILL "$pid"; fi
    wait "$pid"
    code=$?
}

# Splash, menu, confirmation, its menu button, then exit through next.
echo "$windowed" >"$user/profiles.xml"
start "$build"
check "the window opens" '[ -n "$win" ]'
sleep 10
shot game_menu.png
click 512 646
sleep 3
shot game_exit_confirmation.png
click 390 523
sleep 3
check "the confirmation's menu button leaves the game running" 'kill -0 $pid'
shot game_menu_again.png
click 512 646
sleep 3
click 634 523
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

echo "$failures failed"
[ "$failures" -eq 0 ]
