#!/usr/bin/env bash
# The framework's test game run as a whole program. Headless (SDL offscreen): it starts with
# its test content, draws frames that it reads back, switches to full screen and back through
# posted Alt+Enter, ends through WM_CLOSE with exit 0 and a closed log; wrong option counts end
# the start-up with exit 1 before any window. On an X server of 1280 x 1024 (Xvfb): full screen
# has top and bottom bars and goes through the off-screen target; a screenshot of the running
# window is written into the build folder; a second start exits 0; SIGTERM ends the first with 0.
# Usage: framework_run.sh <framework_test_game> <build folder> [x]
set -u
program=$1
build=$2
mode=${3:-}
. "$(dirname "$0")/../game/run_lib.sh"
"$program" --make-content "$scratch/content" || { echo "FAIL: content"; exit 1; }

run_script() {  # <stdout file> <stderr file>
    GV_TEST_SCRIPT=1 "$program" --data_path "$scratch/content" >"$1" 2>"$2"
}

if [ "$mode" != x ]; then
    SDL_VIDEODRIVER=offscreen run_script "$scratch/out" "$scratch/err"
    code=$?
    cat "$scratch/out"
    check "scripted run exits 0 (got $code)" '[ "$code" -eq 0 ]'
    check "every check passed" '! grep -q "^FAIL" "$scratch/out"'
    check "frames were read back three times" '[ "$(grep -c "^frame " "$scratch/out")" -eq 3 ]'
    check "both switches happened" '[ "$(grep -c "^check: Alt+Enter" "$scratch/out")" -eq 2 ]'
    check "each switch is one line in words" \
        '[ "$(grep -c "full screen: [0-9]*x[0-9]*" "$log")" -eq 1 ] && [ "$(grep -c "windowed: a [0-9]*x[0-9]* picture in a [0-9]*x[0-9]* window at" "$log")" -eq 1 ]'
    check "with no call names around it" '! grep -q "mRender->\|mWindow->\|SwitchWindowMode(\|RenderDX9::\|D3D_OK" "$log"'
    check "the time to the first frame is logged" 'grep -q "first frame presented [0-9]* ms after start" "$log"'
    check "the game is destroyed before the log closes" 'grep -q "test game: destroyed" "$log"'
    check "log.html is closed" '[ "$(tail -c 15 "$log")" = "</body></html>" ] || tail -c 16 "$log" | grep -q "</body></html>"'
    check "the debugger output ends with the log" 'grep -v "^ *$\|^-*$\|Suppressions used\|count  *bytes\|^ *[0-9][0-9]* *[0-9][0-9]* " "$scratch/err" | tail -n 1 | grep -q "^log terminated"'

    # "--pack": the program's folder is the working folder; "data/" is packed into "data.dat",
    # the program keeps running until closed, and the next run reads its picture from the archive.
    cp "$program" "$scratch/content/game"
    rm -rf "$scratch/data"
    SDL_VIDEODRIVER=offscreen "$scratch/content/game" --pack here >"$scratch/out" 2>"$scratch/err" &
    packer=$!
    for _ in $(seq 1 200); do grep -qs "packed data/ into data.dat" "$log" && break; sleep 0.1; done
    check "--pack writes data.dat" '[ -s "$scratch/content/data.dat" ]'
    check "--pack keeps running" 'kill -0 $packer'
    kill -TERM "$packer"
    wait "$packer"
    code=$?
    check "--pack ends with exit 0 on SIGTERM (got $code)" '[ "$code" -eq 0 ]'
    mv "$scratch/content/data" "$scratch/content/loose"
    SDL_VIDEODRIVER=offscreen GV_TEST_SCRIPT=1 "$scratch/content/game" >"$scratch/out" 2>"$scratch/err"
    code=$?
    check "a run from the packed data exits 0 (got $code)" '[ "$code" -eq 0 ]'
    check "and draws its picture from the archive" '[ "$(grep -c "^check: .*card is drawn" "$scratch/out")" -eq 3 ]'
    mv "$scratch/content/loose" "$scratch/content/data"
    rm -f "$scratch/content/data.dat" "$scratch/content/game"

    for args in "--data_path" "--data_path a b" "--pack" "--pack a b"; do
        rm -rf "$scratch/data"
        # shellcheck disable=SC2086
        SDL_VIDEODRIVER=offscreen "$program" $args >"$scratch/out" 2>"$scratch/err"
        code=$?
        check "'$args' exits 1 (got $code)" '[ "$code" -eq 1 ]'
        check "'$args' says why" 'grep -q "^gleamvale: ${args%% *} takes exactly one $([ "${args%% *}" = --pack ] && echo "file name" || echo folder) (got" "$scratch/err"'
        check "'$args' stops before the log and the window" '[ ! -e "$log" ]'
    done

    if ! command -v Xvfb >/dev/null; then
        echo "no X server: the window-manager half is skipped"
    else
        # On an X server of its own (tests/x_server.sh), which no other test's window meets.
        bash "$(dirname "$0")/../x_server.sh" 1280x1024x24 bash "$0" "$program" "$build" x
        [ $? -eq 0 ] || failures=$((failures + 1))
    fi
    if [ "$failures" -ne 0 ]; then echo "$failures failure(s)"; exit 1; fi
    echo "framework run: all checks passed"
    exit 0
fi

# On the X server, whatever driver the headless half was given.
unset SDL_VIDEODRIVER
GV_TEST_SHOT="$build/framework_fullscreen.png" GV_TEST_SHOT_WINDOWED="$build/framework_windowed.png" \
    run_script "$scratch/out" "$scratch/err"
code=$?
cat "$scratch/out"
check "scripted run on X exits 0 (got $code)" '[ "$code" -eq 0 ]'
[ "$code" -eq 0 ] || grep -v "^ *#[0-9]* 0x" "$scratch/err" | tail -n 40
check "every check passed on X" '! grep -q "^FAIL" "$scratch/out"'
check "full screen on 1280x1024 has top and bottom bars through the off-screen target" \
    'grep -q "^frame full screen: 1280x1024, view 1024.0 wide at 0.0, top and bottom bars, off-screen target" "$scratch/out"'
check "the bars were checked black" 'grep -q "^check: full screen: the letterbox bars are black" "$scratch/out"'

rm -rf "$scratch/data"
"$program" --data_path "$scratch/content" >"$scratch/out1" 2>"$scratch/err1" &
first=$!
for _ in $(seq 1 100); do grep -qs "first frame presented" "$log" && break; sleep 0.1; done
sleep 1
import -window root "$build/framework_screenshot.png" 2>/dev/null
check "a screenshot of the running window is written" '[ -s "$build/framework_screenshot.png" ]'
"$program" --data_path "$scratch/content" >"$scratch/out2" 2>"$scratch/err2"
code=$?
check "a second start exits 0 (got $code)" '[ "$code" -eq 0 ]'
check "and says the first was raised, once and in one wording" \
    '[ "$(grep -c "already running; its window was raised" "$scratch/err2")" -eq 1 ] && ! grep -qi "running already" "$scratch/err2"'
check "the first is still running" 'kill -0 $first'
kill -TERM "$first"
wait "$first"
code=$?
check "SIGTERM ends the first with exit 0 (got $code)" '[ "$code" -eq 0 ]'
check "after SIGTERM the game is torn down and log.html closed" \
    'grep -q "test game: destroyed" "$log" && tail -c 20 "$log" | grep -q "</body></html>"'
[ "$failures" -eq 0 ]
