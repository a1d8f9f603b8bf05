#!/usr/bin/env bash
# Exit codes and messages of the process entry: a normal run (the window opens, frames are
# drawn, SIGTERM ends it through the normal teardown), a run from a deep folder, a wrong option
# count, --help and --version, and platform preparation failing because no per-user folder can
# be found or made.
set -u
program=$1
scratch=$(mktemp -d)
# Its own runtime folder: the game's windows must meet no other test's window of the same
# caption (one would take the other for a running game and hand over to it).
export XDG_RUNTIME_DIR="$scratch/run"
mkdir -m 700 -p "$XDG_RUNTIME_DIR"
trap 'rm -rf "$scratch"' EXIT
failures=0
check() { if ! eval "$2"; then echo "FAIL: $1"; failures=$((failures + 1)); fi; }
# The GL driver's JIT and the slow unwinder on every allocation deadlock: the fast unwinder, with
# the suppressions for its short stacks, and thread-local storage unscanned (run_lib.sh says why);
# the leak check stays.
export LSAN_OPTIONS="fast_unwind_on_malloc=1:suppressions=$(cd "$(dirname "$0")/.." && pwd)/lsan-fast-unwind.supp:use_tls=0"
log="$scratch/data/Pellwick Games/Gleamvale/log.html"

# Runs the program until its first frame is presented, then sends SIGTERM; sets code.
run_until_first_frame() {
    local path=$1
    rm -rf "$scratch/data"
    HOME="$scratch/home" XDG_DATA_HOME="$scratch/data" "$path" >"$scratch/out" 2>"$scratch/err" &
    local pid=$!
    for _ in $(seq 1 200); do grep -qs "first frame presented" "$log" && break; sleep 0.1; done
    kill -TERM "$pid"
    wait "$pid"
    code=$?
}

# A normal run: SIGTERM ends it through the teardown and the program returns 0.
run_until_first_frame "$program"
check "normal run exits 0 on SIGTERM (got $code)" '[ "$code" -eq 0 ]'
check "debugger output starts with 'log initialized'" '[ "$(head -c 16 "$scratch/err")" = "log initialized" ]'
# The leak checker's summary of suppressed reports may follow.
check "debugger output ends with 'log terminated'" 'grep -v "^ *$\|^-*$\|Suppressions used\|count  *bytes\|^ *[0-9][0-9]* *[0-9][0-9]* " "$scratch/err" | tail -n 1 | grep -qx "log terminated"'
check "application-data folder is created" '[ -d "$scratch/data" ]'
check "log.html is written into the per-user folder and closed" 'tail -c 20 "$log" | grep -q "</body></html>"'
check "the first frame is presented" 'grep -q "first frame presented [0-9]* ms after start" "$log"'

# A run from a deep folder: the program's own path is longer than 260 characters.
deep="$scratch/$(printf 'd%.0s' {1..120})/$(printf 'e%.0s' {1..120})/$(printf 'f%.0s' {1..40})"
# With its content beside it: a start-up without content ends with exit 1.
mkdir -p "$deep" && cp "$program" "$deep/gleamvale" && cp -r "$(dirname "$program")/data.dat" "$(dirname "$program")/logo" "$deep/"
run_until_first_frame "$deep/gleamvale"
check "a program path over 260 characters still runs (got $code)" '[ "$code" -eq 0 ]'

# A wrong option count ends the start-up before the window.
HOME="$scratch/home" XDG_DATA_HOME="$scratch/data" "$program" --data_path >"$scratch/out" 2>"$scratch/err"
code=$?
check "'--data_path' alone exits 1 (got $code)" '[ "$code" -eq 1 ]'
check "and says why" 'grep -q "^gleamvale: --data_path takes exactly one folder" "$scratch/err"'

# --help and --version print on standard output and end before anything is made: no window,
# no per-user folder, nothing on standard error. Like the other options, only as the first
# argument.
for option in --help --version; do
    rm -rf "$scratch/data"
    HOME="$scratch/home" XDG_DATA_HOME="$scratch/data" "$program" "$option" >"$scratch/out" 2>"$scratch/err"
    code=$?
    check "'$option' exits 0 (got $code)" '[ "$code" -eq 0 ]'
    check "'$option' prints on standard output only" '[ -s "$scratch/out" ] && [ ! -s "$scratch/err" ]'
    check "'$option' makes no per-user folder" '[ ! -e "$scratch/data" ]'
done
"$program" --help >"$scratch/out"
check "'--help' gives the usage with every option" \
    'head -n 1 "$scratch/out" | grep -q "^Usage: gleamvale " && grep -q -- "--data_path <folder>" "$scratch/out" && grep -q -- "--pack <path>" "$scratch/out"'
"$program" --version >"$scratch/out"
check "'--version' gives one line of name and version" \
    '[ "$(wc -l <"$scratch/out")" -eq 1 ] && grep -qE "^gleamvale [0-9]+\.[0-9]+\.[0-9]+$" "$scratch/out"'
HOME="$scratch/home" XDG_DATA_HOME="$scratch/data" "$program" --data_path --help >"$scratch/out" 2>"$scratch/err"
code=$?
check "'--data_path --help' takes --help for the folder: exit 1, no usage (got $code)" \
    '[ "$code" -eq 1 ] && [ ! -s "$scratch/out" ]'

# No usable per-user folder: a file blocks XDG_DATA_HOME and HOME does not exist.
touch "$scratch/blocker"
HOME="$scratch/missing" XDG_DATA_HOME="$scratch/blocker/data" "$program" >"$scratch/out" 2>"$scratch/err"
code=$?
check "missing per-user folder exits 1 (got $code)" '[ "$code" -eq 1 ]'
check "and says why in one line" 'grep -q "^gleamvale: cannot find or create the application-data folder" "$scratch/err"'

if [ "$failures" -ne 0 ]; then
    echo "stderr of the last run:"; cat "$scratch/err"
    exit 1
fi
echo "process entry: all checks passed"
