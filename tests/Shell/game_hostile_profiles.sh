#!/usr/bin/env bash
# The whole game, headless, started on player folders that hold special entries where its files
# go: a named pipe or a link that leads nowhere at profiles.xml, a link planted at the name the
# save writes first, and a named pipe or a link to a page outside at log.html. Each start
# reaches the main menu, SIGTERM ends it with 0 at once (bounded by 5 s, the time printed), the
# save leaves a regular profiles.xml with the progress, and no file outside the per-user folder
# changed. Where log.html cannot be written, the log read is the program's standard error, which
# says why, and the entry at log.html is left as it was.
# Usage: game_hostile_profiles.sh <gleamvale> <build folder>
set -u
program=$1
build=$2
. "$(dirname "$0")/../game/run_lib.sh"
headless
outside="$scratch/outside"
progress='<Profiles currentProfile="Ann"><Profile name="Ann"><GameProfile crystals="77" last_cluster="0"><Level num="0" stars="3"/></GameProfile></Profile></Profiles>'

# What lies outside the per-user folder that a link could lead a write to: names, kinds, bytes.
outside_state() { (cd "$outside" && find . -printf '%p %y %l\n' | sort && find . -type f -exec sha256sum {} + | sort); }

# The log the checks read: log.html, or the program's standard error (which gets every line of
# the log too) for the cases where log.html is not written.
watched=$log
# run_case <label> <what the log names> <plant function>
run_case() {
    local label=$1 named=$2 plant=$3
    rm -rf "$user" "$outside"
    mkdir -p "$user" "$outside" "$HOME"
    echo "$progress" >"$outside/store.xml"
    "$plant"
    outside_state >"$scratch/outside.before"
    start_program --data_path "$build"
    for _ in $(seq 1 600); do
        grep -qs "the main menu opens" "$watched" && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    check "$label: the main menu opens" 'grep -qs "the main menu opens" "$watched"'
    check "$label: the log names it" 'grep -qsF -e "$named" "$watched"'
    # SIGTERM ends the run through the teardown (the profile saved, log.html closed) at once.
    # Alone on the machine that takes well under a second with the sanitizers' exit check; the
    # bound here is wider, so that a loaded machine does not fail the run: a start blocked on a
    # file never ends at all. The time is printed.
    kill -TERM "$pid" 2>/dev/null
    local ended=no start now
    start=$(date +%s%N)
    for _ in $(seq 1 250); do
        kill -0 "$pid" 2>/dev/null || { ended=yes; break; }
        sleep 0.02
    done
    now=$(date +%s%N)
    echo "$label: the process ended $(( (now - start) / 1000000 )) ms after SIGTERM"
    finish
    check "$label: SIGTERM ends the run" '[ "$ended" = yes ]'
    check "$label: through the teardown" '[ "$watched" != "$log" ] || log_closed "$log"'
    check "$label: through the log's end" 'grep -qs "log terminated" "$scratch/err"'
    check "$label: with exit code 0 (got $code)" '[ "$code" -eq 0 ]'
    check "$label: profiles.xml is a regular file with the saved element" \
        '[ -f "$user/profiles.xml" ] && [ ! -L "$user/profiles.xml" ] && grep -qF "<GameProfile crystals=" "$user/profiles.xml"'
    check "$label: no temporary file is left" '[ ! -e "$user/profiles.xml.tmp" ] && [ ! -L "$user/profiles.xml.tmp" ]'
    outside_state >"$scratch/outside.after"
    check "$label: nothing outside the per-user folder changed" 'cmp -s "$scratch/outside.before" "$scratch/outside.after"'
}

plant_pipe() { mkfifo "$user/profiles.xml"; }
plant_dangling() { ln -s "$outside/gone.xml" "$user/profiles.xml"; }
plant_loop() { ln -s "$user/profiles.xml" "$user/profiles.xml"; }
# The player's progress is a regular file; the link at the save's first name leads outside.
plant_temporary() {
    echo "$progress" >"$user/profiles.xml"
    ln -s "$outside/store.xml" "$user/profiles.xml.tmp"
}
plant_dangling_temporary() {
    echo "$progress" >"$user/profiles.xml"
    ln -s "$outside/new.xml" "$user/profiles.xml.tmp"
}

run_case "a named pipe at profiles.xml" "is not a regular file" plant_pipe
run_case "a dangling link at profiles.xml" "is a symbolic link that leads to no regular file" plant_dangling
run_case "a loop of links at profiles.xml" "is a symbolic link that leads to no regular file" plant_loop
run_case "a link planted at profiles.xml.tmp" "the main menu opens" plant_temporary
check "the planted link's run kept the progress" \
    'grep -qF "crystals=\"77\"" "$user/profiles.xml" && grep -qF "<Level num=\"0\" stars=\"3\"/>" "$user/profiles.xml"'
run_case "a dangling link planted at profiles.xml.tmp" "the main menu opens" plant_dangling_temporary

plant_log_pipe() { mkfifo "$log"; }
plant_log_link() {
    echo "the player's own page" >"$outside/page.html"
    ln -s "$outside/page.html" "$log"
}
watched="$scratch/err"
run_case "a named pipe at log.html" "is not a regular file (a named pipe" plant_log_pipe
check "a named pipe at log.html: is left there" '[ -p "$log" ]'
run_case "a link at log.html" "is a symbolic link, which is not written through" plant_log_link
check "a link at log.html: is left there" '[ -L "$log" ] && [ "$(readlink "$log")" = "$outside/page.html" ]'
watched=$log

echo "$failures failed"
[ "$failures" -eq 0 ]
