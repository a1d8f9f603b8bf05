#!/usr/bin/env bash
# The game's start-up and exit as a player meets them, headless (SDL offscreen): a signal at
# any moment of the start-up ends through the teardown (exit 0, log.html closed, the profile
# saved); an exit saves once, so profiles.xml.bak keeps the file from before the run; a second
# start hands over without touching the running game's log; a damaged data.dat (cut, with a
# renamed entry, or a folder), a missing or wrong --data_path and a per-user folder that cannot
# be made are named in the one line.
# Usage: game_startup.sh <gleamvale> <build folder>
set -u
program=$1
build=$2
. "$(dirname "$0")/../game/run_lib.sh"
headless
mkdir -p "$user"
windowed='<Profiles currentProfile="Ann"><Profile name="Ann"><GameProfile is_windowed="1"/></Profile></Profiles>'
saved='<GameProfile crystals="0" last_cluster="0"'

# One exit, one save: the backup is the file from before the run, and a run that changes
# nothing rotates nothing.
echo "$windowed" >"$user/profiles.xml"
cp "$user/profiles.xml" "$scratch/before.xml"
rm -f "$log"
start_program --data_path "$build"
wait_log "first frame presented"
sleep 1
kill -TERM "$pid"
finish
check "a run ended by SIGTERM exits 0 (got $code)" '[ "$code" -eq 0 ]'
check "profiles.xml holds the run's save" 'grep -qF "$saved" "$user/profiles.xml"'
check "profiles.xml.bak is the file from before the run" 'cmp -s "$user/profiles.xml.bak" "$scratch/before.xml"'
cp "$user/profiles.xml" "$scratch/after.xml"
rm -f "$log"
start_program --data_path "$build"
wait_log "first frame presented"
kill -TERM "$pid"
finish
check "after a run that changed nothing the backup is still the older file" \
    'cmp -s "$user/profiles.xml.bak" "$scratch/before.xml" && cmp -s "$user/profiles.xml" "$scratch/after.xml"'

# A second start raises the first and leaves its log as it was.
rm -f "$log"
start_program --data_path "$build"
first=$pid
wait_log "first frame presented"
sleep 1
cp "$log" "$scratch/first.html"
"$program" --data_path "$build" >"$scratch/out2" 2>"$scratch/err2"
code=$?
check "a second start exits 0 (got $code)" '[ "$code" -eq 0 ]'
check "and says the first was raised, once and in one wording" \
    '[ "$(grep -c "already running; its window was raised" "$scratch/err2")" -eq 1 ] && ! grep -qi "running already" "$scratch/err2"'
check "the running game's log.html is intact" \
    'cmp -s "$scratch/first.html" <(head -c "$(stat -c %s "$scratch/first.html")" "$log")'
pid=$first
kill -TERM "$pid"
finish
check "the first then ends with 0 (got $code) and closes its log" \
    '[ "$code" -eq 0 ] && log_closed "$log" && grep -q "first frame presented" "$log"'

# A signal at any moment of the start-up ends through the teardown. The program catches
# SIGTERM first thing; from the moment the kernel shows it caught (before the log and the
# window exist), a signal must end the run through the teardown. Job control keeps SIGINT
# from being ignored in the background program.
set -m
# Only once the background job is the program: between its fork and its exec it is still this
# shell, which catches SIGTERM too, and a signal there (seen on a loaded machine) ends the shell
# and never reaches the program.
started=$(readlink -f "$program")
caught() {  # SIGTERM (bit 15) in the program's caught signals
    local mask
    [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = "$started" ] || return 1
    mask=$(sed -n 's/^SigCgt:\t*//p' "/proc/$pid/status" 2>/dev/null)
    [ -n "$mask" ] && [ $(( (0x$mask >> 14) & 1 )) -eq 1 ]
}
for delay in 0 0.1 0.3 0.6; do
    for signal in TERM INT; do
        rm -f "$log" "$user/profiles.xml" "$user/profiles.xml.bak"
        start_program --data_path "$build"
        for _ in $(seq 1 2000); do caught && break; sleep 0.005; done
        sleep "$delay"
        kill -"$signal" "$pid"
        finish
        check "SIG$signal after $delay s exits 0 (got $code)" '[ "$code" -eq 0 ]'
        check "SIG$signal after $delay s leaves log.html closed" 'log_closed "$log"'
        check "SIG$signal after $delay s saves the profile" 'grep -qF "$saved" "$user/profiles.xml"'
    done
done
set +m

# The one line names what is wrong.
expect_line() {  # <label> <text the line names> <program arguments...>
    local label=$1 named=$2
    shift 2
    start_program "$@"
    finish
    check "$label exits 1 (got $code)" '[ "$code" -eq 1 ]'
    check "$label: one line naming $named" \
        '[ "$(grep -c "^gleamvale: " "$scratch/err")" -eq 1 ] && grep "^gleamvale: " "$scratch/err" | grep -qF -e "$named"'
}
mkdir -p "$scratch/damaged"
cp -r "$build/logo" "$scratch/damaged/"
head -c 4096 "$build/data.dat" >"$scratch/damaged/data.dat"
expect_line "a cut data.dat" "(data.dat), code 1: pack archive data.dat refused" --data_path "$scratch/damaged"
# A data.dat whose entries were renamed opens, yet lacks the file; a folder named data.dat is no
# archive: either way the line names data.dat.
mkdir -p "$scratch/renamed" "$scratch/folder/data.dat"
cp -r "$build/logo" "$scratch/renamed/"
cp -r "$build/logo" "$scratch/folder/"
LC_ALL=C sed 's/2\x004\x00\.\x00f\x00n\x00t/2\x004\x00.\x00f\x00n\x00u/' "$build/data.dat" >"$scratch/renamed/data.dat"
expect_line "a data.dat with a renamed entry" "(data/font/24 in data.dat)" --data_path "$scratch/renamed"
expect_line "a folder named data.dat" "(data/font/24 in data.dat, which is a folder, not a pack archive)" \
    --data_path "$scratch/folder"
expect_line "a missing --data_path folder" "$scratch/nothing" --data_path "$scratch/nothing"
expect_line "a --data_path file" "$scratch/damaged/data.dat is a file" --data_path "$scratch/damaged/data.dat"
expect_line "--pack without its value" "--pack takes exactly one file name" --pack
mkdir -p "$scratch/blocked"
touch "$scratch/blocked/Pellwick Games"
XDG_DATA_HOME="$scratch/blocked" expect_line "a per-user folder that cannot be made" \
    "cannot make the per-user folder $scratch/blocked/Pellwick Games/Gleamvale/" --data_path "$build"

echo "$failures failed"
[ "$failures" -eq 0 ]
