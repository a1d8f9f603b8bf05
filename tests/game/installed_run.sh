#!/usr/bin/env bash
# The game as a player meets it once installed: "cmake --install" into a scratch DESTDIR, the
# installed program started from a folder outside the source tree, headless, finds its content
# in share/gleamvale beside its bin/ folder, reaches the main menu and ends with 0 on SIGTERM,
# writing nothing but its per-user folder (its home, working folder, temporary folder and
# installation are all watched). The program alone in another folder then finds the same
# content through $XDG_DATA_DIRS.
# Usage: installed_run.sh <cmake> <build folder> <source folder>
set -u
cmake=$1
build=$2
source=$(cd "$3" && pwd)
. "$(dirname "$0")/run_lib.sh"
headless
export TMPDIR="$scratch/tmp"
mkdir -p "$TMPDIR" "$HOME"

root="$scratch/root"
install_game "$cmake" "$build" "$root"
program="$root/usr/bin/gleamvale"
share="$root/usr/share/gleamvale"
elsewhere="$scratch/elsewhere"
mkdir -p "$elsewhere"
check "the working folder lies outside the source tree" '[[ $elsewhere != "$source"/* ]]'

# Runs the program with these environment settings from $elsewhere to its main menu, then
# sends SIGTERM; the code in $code.
run_to_main_menu() {
    rm -rf "$scratch/data"
    env -C "$elsewhere" "$@" "$program" >"$scratch/out" 2>"$scratch/err" &
    pid=$!
    wait_log "the main menu opens"
    kill -TERM "$pid"
    finish
}

# Everything the run may touch is below the scratch folder; the marker dates the run.
touch "$scratch/out" "$scratch/err"
sleep 0.05
touch "$scratch/marker"
run_to_main_menu XDG_DATA_DIRS="$scratch/nowhere"
check "the installed program reaches its main menu and ends with 0 on SIGTERM (got $code)" \
    '[ "$code" -eq 0 ] && grep -q "the main menu opens" "$log" && log_closed "$log"'
check "it works in share/gleamvale beside its folder, and the log says so" \
    'grep -qF "working folder $share/ (installed content: the program'"'"'s folder $root/usr/bin/ holds none)" "$log"'
# The per-user folder and the folders above it are the run's to make; the harness writes out
# and err.
written=$(find "$scratch" -newer "$scratch/marker" \
    ! -path "$scratch" ! -path "$user" ! -path "$user/*" ! -path "$scratch/data" ! -path "$scratch/data/Pellwick Games" \
    ! -path "$scratch/out" ! -path "$scratch/err" ! -path "$XDG_RUNTIME_DIR")
check "nothing is written outside the per-user folder${written:+ (written: $written)}" '[ -z "$written" ]'
check "the instance socket is gone after the run" '[ -z "$(ls -A "$XDG_RUNTIME_DIR")" ]'

# The program alone, its content found in the data folders in their order.
mkdir -p "$scratch/lonely"
cp "$program" "$scratch/lonely/gleamvale"
program="$scratch/lonely/gleamvale"
run_to_main_menu XDG_DATA_DIRS="$scratch/nowhere:$root/usr/share"
check "the program alone finds its content through XDG_DATA_DIRS (got $code)" \
    '[ "$code" -eq 0 ] && grep -q "the main menu opens" "$log" && grep -qF "working folder $share/ (installed content" "$log"'

if [ "$failures" -ne 0 ]; then
    echo "stderr of the last run:"; tail -n 40 "$scratch/err"
fi
echo "$failures failed"
[ "$failures" -eq 0 ]
