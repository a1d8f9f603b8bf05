#!/usr/bin/env bash
# Runs the sanitizer build of the game many times side by side, each until its main menu opens,
# then ends it with SIGTERM, and counts how the runs ended: cleanly, with the leak checker's
# tracer crashing ("LeakSanitizer has encountered a fatal error"), with a leak report, or
# otherwise. The environment is the suite's (./test) unless the caller sets its own.
# Usage: tools/exit_leak_runs.sh <gleamvale> <build folder> [runs=100] [at once=8]
# Prints one line per failed run (its number and the first line of the report) and the totals.
set -u
program=$1
build=$2
runs=${3:-100}
jobs=${4:-8}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS-fast_unwind_on_malloc=0:suppressions=$root/tests/lsan.supp}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

one_run() {  # <number>: writes $out/<number>.result
    local n=$1 dir="$out/$n"
    mkdir -p "$dir/run" "$dir/home"
    chmod 700 "$dir/run"
    local log="$dir/data/Pellwick Games/Gleamvale/log.html"
    XDG_RUNTIME_DIR="$dir/run" XDG_DATA_HOME="$dir/data" HOME="$dir/home" \
        "$program" --data_path "$build" >"$dir/out" 2>"$dir/err" &
    local pid=$!
    for _ in $(seq 1 1200); do
        grep -qs "the main menu opens" "$log" && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -TERM "$pid" 2>/dev/null
    local code=
    for _ in $(seq 1 1200); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$pid" 2>/dev/null && { kill -KILL "$pid"; code=hung; }
    wait "$pid"
    local status=$?
    [ -z "$code" ] && code=$status
    local result=clean
    if grep -q "LeakSanitizer has encountered a fatal error" "$dir/err"; then
        result="tracer: $(grep -m1 "Tracer caught\|LeakSanitizer has encountered" "$dir/err")"
    elif grep -q "ERROR: LeakSanitizer: detected memory leaks" "$dir/err"; then
        result="leak: $(grep -m1 "bytes in" "$dir/err")"
    elif [ "$code" != 0 ]; then
        result="exit $code: $(grep -m1 "ERROR\|gleamvale:" "$dir/err")"
    elif ! grep -qs "the main menu opens" "$log"; then
        result="no menu"
    fi
    echo "$result" >"$out/$n.result"
    [ "$result" = clean ] && rm -rf "$dir"
}

for n in $(seq 1 "$runs"); do
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n; done
    one_run "$n" &
done
wait

clean=0 tracer=0 leak=0 other=0
for n in $(seq 1 "$runs"); do
    result=$(cat "$out/$n.result" 2>/dev/null || echo "no result")
    case $result in
        clean) clean=$((clean + 1)) ;;
        tracer*) tracer=$((tracer + 1)); echo "run $n: $result" ;;
        leak*) leak=$((leak + 1)); echo "run $n: $result" ;;
        *) other=$((other + 1)); echo "run $n: $result" ;;
    esac
done
echo "runs $runs, $jobs at a time: clean $clean, tracer crashed $tracer, leaks reported $leak, other $other"
[ "$clean" -eq "$runs" ]
