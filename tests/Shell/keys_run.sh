#!/usr/bin/env bash
# The desktop's keys in the whole game on an X server (Xvfb), pressed with xdotool: on the main
# menu Escape opens the exit confirmation and Escape again answers no (the game runs on); Play
# opens level 1's start dialog, whose Enter starts the level; on the play screen Escape pauses the
# level with the in-game menu and Escape again resumes it; a third Escape pauses again, while the
# menu is still popping in a fourth does nothing, and once it is in one more resumes. Screenshots
# game_keys_*.png in the build folder.
# Usage: keys_run.sh <gleamvale> <build folder>
set -u
program=$1
build=$2
# An X server of its own (tests/x_server.sh), whatever display the suite has: no other test's
# window, pointer or keys meet this run's, and it runs beside them.
if [ -z "${GV_OWN_DISPLAY:-}" ]; then
    GV_OWN_DISPLAY=1 exec bash "$(dirname "$0")/../x_server.sh" 1280x1024x24 bash "$0" "$@"
fi
command -v xdotool >/dev/null || { echo "no xdotool: skipped"; exit 77; }
. "$(dirname "$0")/game_window.sh"
game_environment
profiles="$user/profiles.xml"

play="512 444"  # main_menu: the Play button

# A player who has seen level 1's tutorial, so that nothing comes between the start and play.
echo '<Profiles currentProfile="Ann"><Profile name="Ann"><GameProfile crystals="0" last_cluster="0" is_windowed="1"><Tutorial level="1" complete="1"/></GameProfile></Profile></Profiles>' >"$profiles"

# key <name>: the pointer rests in the window (the X server's focus follows it), then the key.
key() {
    local x y
    read -r x y < <(to_pixels 512 20)
    xdotool mousemove --window "$win" "$x" "$y"
    sleep 0.2
    xdotool key "$1"
}
# count <pattern>: how many lines of log.html match.
count() { grep -c "$1" "$log" 2>/dev/null || true; }

start "$build"
check "the window opens" '[ -n "$win" ]'
wait_menu 2 || echo "the main menu did not come up"
mark_log
key Escape
check "Escape on the main menu opens the exit confirmation" 'wait_new_log "dialog .Exit. is shown"'
shot game_keys_exit.png
mark_log
key Escape
check "Escape again closes it" 'wait_new_log "dialog .Exit. is hidden"'
sleep 1
check "answering no: the game runs on" 'kill -0 $pid'

mark_log
click $play
check "Play opens level 1's start dialog" 'wait_new_log "dialog .LevelStartDialog. is shown"'
mark_log
key Return
check "Enter presses its start" 'wait_new_log "level 1 is in play"'
sleep 1
mark_log
key Escape
check "Escape on the play screen pauses the level with the in-game menu" 'wait_new_log "dialog .IngameDialog. is shown"'
check "the level is paused" 'wait_new_log "the level is paused"'
shot game_keys_paused.png
mark_log
key Escape
check "Escape in the in-game menu resumes the level" \
    'wait_new_log "dialog .IngameDialog. is hidden" && wait_new_log "the level goes on"'
shot game_keys_resumed.png
# While the menu still pops in its buttons take no key, as they take no click.
mark_log
key Escape
xdotool key Escape
check "a third Escape pauses again" 'wait_new_log "dialog .IngameDialog. is shown"'
sleep 1
check "and the Escape pressed while it popped in did nothing" '! tail -c +$((marked + 1)) "$log" | grep -q "dialog .IngameDialog. is hidden"'
mark_log
key Escape
check "once it is in, Escape resumes" 'wait_new_log "the level goes on"'
check "one menu each time: two opened in all" '[ "$(count "dialog .IngameDialog. is shown")" -eq 2 ]'
kill -TERM "$pid"
finish
check "SIGTERM ends with exit 0 (got $code)" '[ "$code" -eq 0 ]'

echo "$failures failed"
[ "$failures" -eq 0 ]
