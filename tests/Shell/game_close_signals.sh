#!/usr/bin/env bash
# Close signals sent to the running game on its own X server, a table of sequences: one TERM,
# two TERMs back to back (as timeout(1) sends them: the game, then its process group) and a
# second one the moment the first was caught, TERM then INT, HUP, HUP ignored from the start
# (nohup), TERM and two TERMs during the start-up before the first window: each ends through
# the teardown (exit 0, log.html closed, the profile saved). A second TERM past the grace while
# the main loop is blocked (its X server stopped) is a hang: the default action ends the game,
# the profile as it was before the run.
# Usage: game_close_signals.sh <gleamvale> <build folder>
set -u
game=$1
build=$2
command -v Xvfb >/dev/null || { echo "no Xvfb: skipped"; exit 77; }
. "$(dirname "$0")/game_window.sh"
game_environment
# The program is started through env(1), with the signals as a session gives them (whatever
# the suite was started with) unless the row says otherwise.
program=env

# An X server of its own, on the first free display: the blocked row stops it.
server=
cleanup() {
    [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
    [ -n "$server" ] && { kill -CONT "$server"; kill "$server"; } 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$scratch/display" >"$scratch/xvfb.log" 2>&1 &
server=$!
for _ in $(seq 1 100); do [ -s "$scratch/display" ] && break; sleep 0.1; done
export DISPLAY=:$(head -n 1 "$scratch/display")

windowed='<Profiles currentProfile="Ann"><Profile name="Ann"><GameProfile is_windowed="1"/></Profile></Profiles>'
saved='<GameProfile crystals="0" last_cluster="0"'
grace=1.5

caught() {  # SIGTERM (bit 15) in the program's caught signals: its handlers are in place
    local mask
    mask=$(sed -n 's/^SigCgt:\t*//p' "/proc/$pid/status" 2>/dev/null)
    [ -n "$mask" ] && [ $(( (0x$mask >> 14) & 1 )) -eq 1 ]
}
pending() {  # <signal number>: the signal waits to be delivered to the process
    local key value
    while read -r key value; do
        [ "$key" = ShdPnd: ] && return $(( ((0x$value >> ($1 - 1)) & 1) == 0 ))
    done 2>/dev/null <"/proc/$pid/status"
    return 1
}
# send <signal...>: each signal as soon as the one before was caught (no longer pending), so
# that two of one kind cannot merge into one.
send() {
    local name number
    for name in "$@"; do
        number=$(kill -l "$name")
        kill -s "$name" "$pid"
        for _ in $(seq 1 2000); do pending "$number" || break; done
    done
}

rows=()
# row <label> <expected code> <moment: start-up, running, blocked> <env options> <signals...>
row() {
    local label=$1 expected=$2 moment=$3 options=$4
    shift 4
    rm -f "$log" "$user/profiles.xml.bak"
    echo "$windowed" >"$user/profiles.xml"
    cp "$user/profiles.xml" "$scratch/before.xml"
    # shellcheck disable=SC2086
    start_program $options "$game" --data_path "$build"
    case $moment in
        start-up) for _ in $(seq 1 2000); do caught && break; sleep 0.005; done ;;
        *) wait_log "first frame presented"; sleep 1 ;;
    esac
    case $moment in
        blocked)
            # The X server stopped, the next frame waits for it; the first TERM is never taken
            # up, and the game does not end on it.
            kill -STOP "$server"
            sleep 1
            send TERM
            sleep "$(awk -v g="$grace" 'BEGIN { print g + 1 }')"
            check "$label: the blocked game is still there after the first TERM" 'kill -0 "$pid"'
            send TERM
            check_soon "$label: the second TERM past the grace ends it" '! kill -0 "$pid" 2>/dev/null'
            finish
            kill -CONT "$server"
            ;;
        *)
            if [ "$1" = back-to-back ]; then
                kill -TERM "$pid"
                kill -TERM "$pid"
            else
                send "$@"
            fi
            # The ignored HUP leaves the game running; the TERM after it ends it.
            if [ "$options" = --ignore-signal=HUP ]; then
                sleep 1
                check "$label: the game ignores HUP" 'kill -0 "$pid"'
                send TERM
            fi
            finish
            ;;
    esac
    local closed=no profile=damaged
    log_closed "$log" && closed=yes
    if cmp -s "$user/profiles.xml" "$scratch/before.xml"; then
        profile="as before"
    elif grep -qF "$saved" "$user/profiles.xml" && grep -q '</Profiles>' "$user/profiles.xml"; then
        profile=saved
    fi
    check "$label: exit $expected (got $code)" '[ "$code" -eq "$expected" ]'
    if [ "$expected" -eq 0 ]; then
        check "$label: log.html closed" '[ "$closed" = yes ]'
        # Once a frame was presented, the exit's line comes before the page ends.
        [ "$moment" = running ] && check "$label: the exit line logged" 'grep -q ">exit: [0-9]* frames presented" "$log"'
        check "$label: the profile saved" '[ "$profile" = saved ]'
    else
        check "$label: the profile as it was before the run" '[ "$profile" = "as before" ]'
    fi
    rows+=("$(printf '%-58s %4s  %-10s  %s' "$label" "$code" "$closed" "$profile")")
}

session=--default-signal=HUP,INT,TERM
row "one TERM" 0 running "$session" TERM
row "two TERMs back to back (as timeout sends them)" 0 running "$session" back-to-back
row "a second TERM as soon as the first was caught" 0 running "$session" TERM TERM
row "TERM then INT" 0 running "$session" TERM INT
row "HUP" 0 running "$session" HUP
row "HUP ignored from the start (nohup), then TERM" 0 running --ignore-signal=HUP HUP
row "TERM during the start-up, before the first window" 0 start-up "$session" TERM
row "two TERMs during the start-up, before the first window" 0 start-up "$session" TERM TERM
row "a second TERM past the grace, the main loop blocked" 143 blocked "$session" TERM TERM

printf '%-58s %4s  %-10s  %s\n' "signals" "exit" "log closed" "profile"
printf '%s\n' "${rows[@]}"
echo "$failures failed"
[ "$failures" -eq 0 ]
