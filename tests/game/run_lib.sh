# Shared by the scripts that run the whole program (source it after setting "program"):
# a scratch folder with its own runtime and per-user folders, the check counter, and starting
# and ending the program in the background.
scratch=$(mktemp -d)
# The leak check of a program that runs the GL driver: the slow unwinder of the suite (./test)
# deadlocks on an allocation made while llvmpipe registers its JIT code, so the fast one, said
# outright, with the suppressions written for its short stacks (cmake/Gleamvale.cmake says the
# same for the test programs). Thread-local storage is not scanned, as for the device tests
# (tests/Play/CMakeLists.txt): the checker misreads the driver threads' dynamic TLS at exit and its
# tracer crashes (seen with two rasteriser threads and a longer scratch path); skipping TLS can
# only report more leaks, never hide one.
export LSAN_OPTIONS="fast_unwind_on_malloc=1:suppressions=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/lsan-fast-unwind.supp:use_tls=0"
# Its own runtime folder: the game's windows must meet no other test's window of the same
# caption (one would take the other for a running game and hand over to it).
export XDG_RUNTIME_DIR="$scratch/run"
mkdir -m 700 -p "$XDG_RUNTIME_DIR"
trap 'rm -rf "$scratch"' EXIT
export XDG_DATA_HOME="$scratch/data" HOME="$scratch/home"
user="$scratch/data/Pellwick Games/Gleamvale"
log="$user/log.html"
failures=0
check() { if eval "$2"; then echo "ok: $1"; else echo "FAIL: $1"; failures=$((failures + 1)); fi; }
# soon <condition>: true once the condition holds, tried every 0.1 s for up to 10 s: a check of
# something done "at once" waits for it there instead of after a fixed sleep on a busy machine.
soon() { for _ in $(seq 1 100); do eval "$1" && return 0; sleep 0.1; done; eval "$1"; }
# check_soon <label> <condition>: check with the condition given up to 10 s to hold.
check_soon() { check "$1" "soon $(printf %q "$2")"; }

# The program headless (SDL offscreen, no sound), with the leak check set above.
headless() {
    export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
}

pid=
# Starts the program in the background with these arguments; output in $scratch/out and err.
start_program() {
    "$program" "$@" >"$scratch/out" 2>"$scratch/err" &
    pid=$!
}
# Waits up to 60 s for the run to end; its exit code in $code.
finish() {
    for _ in $(seq 1 600); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    if kill -0 "$pid" 2>/dev/null; then kill -KILL "$pid"; fi
    wait "$pid"
    code=$?
    report_abnormal_end
}
# An exit code other than 0 and 1 (a signal, a sanitizer's halt): the tail of the program's error
# output, so that the run's log holds the report.
report_abnormal_end() {
    if [ "$code" -ne 0 ] && [ "$code" -ne 1 ] && [ -s "$scratch/err" ]; then
        echo "the program ended with $code; the end of its error output:"
        tail -n 60 "$scratch/err"
    fi
}
# Waits up to 30 s for a line in log.html.
wait_log() { for _ in $(seq 1 300); do grep -qs "$1" "$log" && return 0; sleep 0.1; done; return 1; }
# mark_log: remembers how long log.html is now; wait_new_log <pattern> then waits up to 30 s for
# a line the log gained after the mark, so that a line an earlier step wrote does not count.
marked=0
mark_log() { marked=$(stat -c %s "$log" 2>/dev/null || echo 0); }
wait_new_log() {
    for _ in $(seq 1 300); do tail -c +$((marked + 1)) "$log" 2>/dev/null | grep -q "$1" && return 0; sleep 0.1; done
    return 1
}
# The log was closed by the teardown.
log_closed() { tail -c 20 "$1" | grep -q "</body></html>"; }
# install_game <cmake> <build folder> <root>: "cmake --install" of the build with the prefix
# /usr into the DESTDIR root; on failure the install's output and exit 1.
install_game() {
    if ! DESTDIR="$3" "$1" --install "$2" --prefix /usr >"$scratch/install.log" 2>&1; then
        echo "FAIL: cmake --install into $3"
        cat "$scratch/install.log"
        exit 1
    fi
}
