# Sourced by the whole-game scripts that drive the game's window on an X server, after setting
# "program": run_lib.sh's scratch folder, checks and start and end of the program, and the rest
# a real window needs.
. "$(dirname "${BASH_SOURCE[0]}")/../game/run_lib.sh"

# Sounds go nowhere; the window is a real one on the X server, whatever driver the suite runs
# with; the player's folder ($user) exists and is empty.
game_environment() {
    export LSAN_OPTIONS="suppressions=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/lsan.supp"
    export SDL_AUDIODRIVER=dummy
    unset SDL_VIDEODRIVER
    mkdir -p "$user" "$HOME"
}

# wait_for_window <pid>: sets win to the window captioned "Gleamvale", or leaves it empty once
# the process has ended or 30 s have passed.
wait_for_window() {
    win=
    for _ in $(seq 1 300); do
        win=$(xdotool search --name '^Gleamvale$' 2>/dev/null | head -n 1)
        [ -n "$win" ] && break
        kill -0 "$1" 2>/dev/null || break
        sleep 0.1
    done
}

# start <content folder>: the program on it in the background, then its window (pid, win).
win=
start() {
    start_program --data_path "$1"
    wait_for_window "$pid"
}
