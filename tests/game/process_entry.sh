#!/usr/bin/env bash
# Exit codes and messages of the process entry: a normal run, and platform preparation
# failing because no per-user folder can be found or made.
set -u
program=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
check() { if ! eval "$2"; then echo "FAIL: $1"; failures=$((failures + 1)); fi; }

# A normal run: the loop ends on its own (no window yet) and the program returns 0.
HOME="$scratch/home" XDG_DATA_HOME="$scratch/data" "$program" >"$scratch/out" 2>"$scratch/err"
code=$?
check "normal run exits 0 (got $code)" '[ "$code" -eq 0 ]'
check "debugger output starts with 'log initialized'" '[ "$(head -c 16 "$scratch/err")" = "log initialized" ]'
check "debugger output ends with 'log terminated'" '[ "$(tail -c 15 "$scratch/err")" = "log terminated" ] || [ "$(tail -c 16 "$scratch/err")" = "log terminated"$'"'"'\n'"'"' ]'
check "application-data folder is created" '[ -d "$scratch/data" ]'

# A run from a deep folder: the program's own path is longer than 260 characters.
deep="$scratch/$(printf 'd%.0s' {1..120})/$(printf 'e%.0s' {1..120})/$(printf 'f%.0s' {1..40})"
mkdir -p "$deep" && cp "$program" "$deep/gleamvale"
HOME="$scratch/home" XDG_DATA_HOME="$scratch/data" "$deep/gleamvale" >/dev/null 2>&1
code=$?
check "a program path over 260 characters still runs (got $code)" '[ "$code" -eq 0 ]'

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
