# Sourced by the whole-game scripts that drive the game's window on an X server, after setting
# "program": run_lib.sh's scratch folder, checks and start and end of the program, and the rest
# a real window needs.
. "$(dirname "${BASH_SOURCE[0]}")/../game/run_lib.sh"

# Sounds go nowhere; the window is a real one on the X server, whatever driver the suite runs
# with; the player's folder ($user) exists and is empty.
game_environment() {
    export SDL_AUDIODRIVER=dummy
    unset SDL_VIDEODRIVER
    mkdir -p "$user" "$HOME"
}

# wait_for_window <pid>: sets win to the window captioned "Gleamvale", or leaves it empty once
# the process has ended or 60 s have passed.
wait_for_window() {
    win=
    for _ in $(seq 1 600); do
        win=$(xdotool search --name '^Gleamvale$' 2>/dev/null | head -n 1)
        [ -n "$win" ] && break
        kill -0 "$1" 2>/dev/null || break
        sleep 0.1
    done
}

# start <content folder>: the program on it in the background, then its window (pid, win). The
# log of an earlier run goes first: the waits on log lines read this run's only.
win=
start() {
    rm -f "$log"
    start_program --data_path "$1"
    wait_for_window "$pid"
}

# wait_menu [settle]: waits up to 60 s for the splash to hand over to the main menu (the log says
# so), then `settle` seconds (two unless given) for the menu's buttons to come in, which a
# screenshot needs but a click does not; false if it never came.
wait_menu() {
    for _ in $(seq 1 600); do
        grep -qs "the main menu opens" "$log" && { sleep "${1:-2}"; return 0; }
        kill -0 "$pid" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}

# Design units (1024 x 768, centred and scaled to the window's height) to window pixels.
to_pixels() {
    local geometry width height
    geometry=$(xdotool getwindowgeometry --shell "$win")
    width=$(echo "$geometry" | sed -n 's/^WIDTH=//p')
    height=$(echo "$geometry" | sed -n 's/^HEIGHT=//p')
    awk -v w="$width" -v h="$height" -v x="$1" -v y="$2" \
        'BEGIN { s = h / 768; printf "%d %d\n", (w - 1024 * s) / 2 + x * s, y * s }'
}
# click <x> <y>: the pointer to the design point, then a left click.
click() {
    local x y
    read -r x y < <(to_pixels "$1" "$2")
    xdotool mousemove --window "$win" "$x" "$y"
    sleep 0.3
    xdotool click 1
}
# drag <x0> <y0> <x1> <y1>: pressed at the first design point, moved in ten steps, released at
# the second.
drag() {
    local ax ay bx by step
    read -r ax ay < <(to_pixels "$1" "$2")
    read -r bx by < <(to_pixels "$3" "$4")
    xdotool mousemove --window "$win" "$ax" "$ay"
    sleep 0.3
    xdotool mousedown 1
    for step in 1 2 3 4 5 6 7 8 9 10; do
        xdotool mousemove --window "$win" $((ax + (bx - ax) * step / 10)) $((ay + (by - ay) * step / 10))
        sleep 0.05
    done
    sleep 0.3
    xdotool mouseup 1
}
# shot <name>: a screenshot of the window into the build folder ($build); a window that is gone
# gives none instead of a wait without end.
shot() { timeout 20 import -window "$win" "$build/$1"; }
