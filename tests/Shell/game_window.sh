# Sourced by the whole-game scripts that drive the game's window on an X server.

failures=0
check() { if eval "$2"; then echo "ok: $1"; else echo "FAIL: $1"; failures=$((failures + 1)); fi; }

# A scratch folder ($scratch) holding the player's data ($user, empty) and a runtime folder of
# its own: the game's windows must meet no other test's window of the same caption (one would
# take the other for a running game and hand over to it). Sounds go nowhere; the window is a
# real one on the X server, whatever driver the suite runs with.
game_environment() {
    scratch=$(mktemp -d)
    export XDG_RUNTIME_DIR="$scratch/run"
    mkdir -m 700 -p "$XDG_RUNTIME_DIR"
    export LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")/.." && pwd)/lsan.supp"
    export XDG_DATA_HOME="$scratch/data" HOME="$scratch/home" SDL_AUDIODRIVER=dummy
    unset SDL_VIDEODRIVER
    user="$scratch/data/Pellwick Games/Gleamvale"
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
