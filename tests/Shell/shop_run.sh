#!/usr/bin/env bash
# The upgrade shop and a level's tutorial in the whole game on an X server (Xvfb), driven by real
# pointer clicks, for a player with levels 1 to 14 won, the tutorials of levels 1, 2, 5 and 6
# seen and 60 crystals: Play opens the map, Upgrades the shop with its bonus tutorial over it;
# next records it; the strip dragged 512 to the left stands on the bomb; plus twice buys two
# levels of it for all 60 crystals, each saved at once, and the plus goes; done comes back to the
# map, level 15 starts and its two tutorial pages show; next, next records them; the next start
# of level 15 shows none. Screenshots game_shop_*.png in the build folder.
# Usage: shop_run.sh <gleamvale> <build folder>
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

# Where things stand, in design units, from the layouts' layers.xml.
play="512 444"          # main_menu: the Play button
upgrades="874 700"      # level_select: upgrades/in
level15="178 544"       # level_select: level/in, third row, first column
start_level="512 616"   # start_end: the start dialog's start button
next="767 678"          # tutorial: buttons/next/in
shop_next="767 648"     # the same over the shop, raised 30 to lay its ribbon on the shop's
plus="594 520"          # upgrade: level/plus_in
done_button="898 702"   # upgrade: done/in

levels=""
for n in $(seq 0 13); do levels="$levels<Level num=\"$n\" stars=\"3\"/>"; done
seen=""
for n in 1 2 5 6; do seen="$seen<Tutorial level=\"$n\" complete=\"1\"/>"; done
echo "<Profiles currentProfile=\"Ann\"><Profile name=\"Ann\"><GameProfile crystals=\"60\" last_cluster=\"0\" is_windowed=\"1\">$levels$seen</GameProfile></Profile></Profiles>" >"$profiles"

# Each step waits on what the game logs when it is done: a dialog's pop-in over ("dialog '...' is
# shown", when it starts to take clicks), its fade-out over ("is hidden"), the strip at rest, a
# tutorial page up; a purchase or a recorded tutorial on the saved file.
start "$build"
check "the window opens" '[ -n "$win" ]'
wait_menu 0 || echo "the main menu did not come up"
mark_log
click $play
check "Play opens the map" 'wait_new_log "dialog .LevelSelect. is shown"'
shot game_shop_map.png
mark_log
click $upgrades
check "Upgrades opens the shop with its bonus tutorial" 'wait_new_log "the tutorial of level 0 opens"'
check "and the tutorial pops in" 'wait_new_log "dialog .TutorialDialog. is shown"'
shot game_shop_tutorial.png
mark_log
click $shop_next
check_soon "next records the bonus tutorial at once" 'grep -q "<Tutorial level=\"0\" complete=\"1\"/>" "$profiles"'
check "and the tutorial goes" 'wait_new_log "dialog .TutorialDialog. is hidden"'
shot game_shop_lightning.png
# The strip's items stand 256 apart: 512 to the left brings the bomb, two after lightning, in.
mark_log
drag 768 215 256 215
check "the strip comes to rest on the bomb" 'wait_new_log "the strip stops at upgrade 3"'
shot game_shop_bomb.png
click $plus
check_soon "the first plus buys bomb level 1 for 20 at once" \
    'grep -q "crystals=\"40\"" "$profiles" && grep -q "<BonusUpgrade num=\"3\" upgrade=\"1\"/>" "$profiles"'
click $plus
check_soon "the second buys level 2 for the other 40" \
    'grep -q "crystals=\"0\"" "$profiles" && grep -q "<BonusUpgrade num=\"3\" upgrade=\"2\"/>" "$profiles"'
check "and the bonus tutorial stays recorded" 'grep -q "<Tutorial level=\"0\" complete=\"1\"/>" "$profiles"'
shot game_shop_bought.png
cp "$profiles" "$scratch/bought.xml"
mark_log
click $done_button
check "done comes back to the map" 'wait_new_log "dialog .LevelSelect. is shown"'
shot game_shop_map_again.png
mark_log
click $level15
check "where level 15 opens its start dialog" \
    'wait_new_log "the start dialog of level 15 opens" && wait_new_log "dialog .LevelStartDialog. is shown"'
mark_log
click $start_level
# The slides, the chips' appearance and the start banner come first.
check "level 15's play begins" 'wait_new_log "level 15 is in play"'
check_soon "level 15's tutorial opens when its play begins" 'grep -q "the tutorial of level 15 opens" "$log"'
check "and pops in" 'wait_new_log "dialog .TutorialDialog. is shown"'
shot game_shop_level15_page1.png
check "and it is not recorded before its last page is left" '! grep -q "<Tutorial level=\"15\"" "$profiles"'
mark_log
click $next
check "next turns to its second page" 'wait_new_log "the tutorial of level 15 shows page 2"'
shot game_shop_level15_page2.png
mark_log
click $next
check_soon "next, next records it at once" 'grep -q "<Tutorial level=\"15\" complete=\"1\"/>" "$profiles"'
check "and the purchase stays in the file" 'grep -q "<BonusUpgrade num=\"3\" upgrade=\"2\"/>" "$profiles"'
check "and the tutorial goes" 'wait_new_log "dialog .TutorialDialog. is hidden"'
shot game_shop_level15_play.png
kill -TERM "$pid"
finish
check "SIGTERM ends with exit 0 (got $code)" '[ "$code" -eq 0 ]'

# The next start of level 15, in a new run: no tutorial.
start "$build"
wait_menu 0 || echo "the main menu did not come up"
mark_log
click $play
check "Play opens the map again" 'wait_new_log "dialog .LevelSelect. is shown"'
mark_log
click $level15
check "where level 15 opens its start dialog again" 'wait_new_log "dialog .LevelStartDialog. is shown"'
mark_log
click $start_level
check "the next start of level 15 opens its play screen" 'wait_new_log "level 15 is in play" && kill -0 $pid'
# The tutorial would open as play begins, in the same step that writes that line.
check "and shows no tutorial" '! grep -q "the tutorial of level" "$log"'
shot game_shop_level15_again.png
kill -TERM "$pid"
finish
check "SIGTERM ends with exit 0 (got $code)" '[ "$code" -eq 0 ]'

echo "$failures failed"
[ "$failures" -eq 0 ]
