#!/usr/bin/env bash
# Packs <build>/data/ into <build>/data.dat with the program's own "--pack" mode: the program
# runs from its folder (the build folder) on the offscreen video driver, with a per-user folder
# and runtime folder of its own (so a game already running is neither raised nor written to),
# and is ended with SIGTERM once start-up is over, since the pack screen keeps running. No leak
# check, and no slow unwinder inherited from a test run (it deadlocks with the GL driver's JIT).
# Exit code 0 when data/ was packed, else 1 with the log's lines.
set -u
program=$1
build=$(dirname "$program")
home="$build/pack-run"
rm -rf "$home"
mkdir -p "$home/data" "$home/runtime"
chmod 700 "$home/runtime"
log="$home/data/Pellwick Games/Gleamvale/log.html"
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 LSAN_OPTIONS= \
    XDG_DATA_HOME="$home/data" XDG_RUNTIME_DIR="$home/runtime" HOME="$home" \
    "$program" --pack data.dat >"$home/out" 2>"$home/err" &
pid=$!
# Start-up ends (packed or not) before the first frame; a failure before the window ends it.
for _ in $(seq 1 1200); do
    grep -qs "first frame presented" "$log" && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
kill -TERM "$pid" 2>/dev/null
wait "$pid"
code=$?
if [ "$code" -ne 0 ] || ! grep -qs "packed data/ into data.dat" "$log"; then
    echo "pack_content: '$program --pack data.dat' did not pack data/ (exit $code)" >&2
    cat "$home/err" >&2
    exit 1
fi
rm -rf "$home"
