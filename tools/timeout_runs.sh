#!/usr/bin/env bash
# Ends the game with `timeout -s TERM T` at random moments T from its start-up to its main menu,
# as a player's script or a session would: timeout signals the game and then its own process
# group, so the game gets SIGTERM twice at once. Every run must end through the teardown: exit 0
# and log.html closed. The runs go side by side on one X server of their own (Xvfb, the first
# free display), each with its own runtime and per-user folders; the environment is the
# suite's (./test) unless the caller sets its own.
# Usage: tools/timeout_runs.sh <gleamvale> <build folder> [runs=40] [at once=4] [from=0.05] [to=9] [seed]
# Prints one line per failed run (its number, T and how it ended) and the totals.
set -u
program=$1
build=$2
runs=${3:-40}
jobs=${4:-4}
from=${5:-0.05}
to=${6:-9}
seed=${7:-$RANDOM}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export SDL_AUDIODRIVER=dummy
unset SDL_VIDEODRIVER
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# The whole-game tests' leak check (tests/game/run_lib.sh): the GL driver needs the fast unwinder.
export LSAN_OPTIONS=${LSAN_OPTIONS-fast_unwind_on_malloc=1:suppressions=$root/tests/lsan-fast-unwind.supp}
out=$(mktemp -d)
server=
trap '[ -n "$server" ] && kill "$server"; rm -rf "$out"' EXIT
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$out/display" >"$out/xvfb.log" 2>&1 &
server=$!
disown "$server"  # not one of the runs the job count below waits for
for _ in $(seq 1 100); do [ -s "$out/display" ] && break; sleep 0.1; done
export DISPLAY=:$(head -n 1 "$out/display")

# The moments, drawn once from the seed.
mapfile -t moments < <(awk -v n="$runs" -v a="$from" -v b="$to" -v s="$seed" \
    'BEGIN { srand(s); for (i = 0; i < n; ++i) printf "%.2f\n", a + (b - a) * rand() }')

one_run() {  # <number> <T>: writes $out/<number>.result
    local n=$1 moment=$2 dir="$out/$1"
    mkdir -p "$dir/run" "$dir/home"
    chmod 700 "$dir/run"
    local log="$dir/data/Pellwick Games/Gleamvale/log.html"
    XDG_RUNTIME_DIR="$dir/run" XDG_DATA_HOME="$dir/data" HOME="$dir/home" \
        timeout --preserve-status -s TERM "$moment" "$program" --data_path "$build" >"$dir/out" 2>"$dir/err"
    local code=$? result=clean
    local menu=no
    grep -qs "the main menu opens" "$log" && menu=yes
    if [ "$code" -ne 0 ]; then
        result="exit $code: $(grep -m1 "ERROR\|gleamvale:" "$dir/err")"
    elif ! tail -c 20 "$log" 2>/dev/null | grep -q "</body></html>"; then
        result="log.html not closed"
    fi
    echo "$moment $menu $result" >"$out/$n.result"
    [ "$result" = clean ] && rm -rf "$dir"
}

for n in $(seq 1 "$runs"); do
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n; done
    one_run "$n" "${moments[$((n - 1))]}" &
done
wait

clean=0 menus=0
for n in $(seq 1 "$runs"); do
    read -r moment menu result <"$out/$n.result" 2>/dev/null || { moment=? menu=no result="no result"; }
    [ "$menu" = yes ] && menus=$((menus + 1))
    if [ "$result" = clean ]; then clean=$((clean + 1)); else echo "run $n (T = $moment s): $result"; fi
done
echo "seed $seed, $runs runs at T from $from to $to s, $jobs at a time: $clean ended with exit 0 and log.html closed," \
    "$menus of them after the main menu opened"
[ "$clean" -eq "$runs" ]
