#!/usr/bin/env bash
# What "cmake --install" puts on a desktop, read by the desktop's own tools: one reverse-domain
# id names the menu entry, the AppStream component, its launchable and the three icons; the
# menu entry and the AppStream data pass desktop-file-validate and appstreamcli; the icons are
# PNG pictures of their sizes; the manual page renders without a warning and names the
# arguments, the player's files and the exit codes; the program's --version is the AppStream
# release's.
# Usage: installed_files.sh <cmake> <build folder>
set -u
cmake=$1
build=$2
. "$(dirname "$0")/../game/run_lib.sh"

root="$scratch/root"
install_game "$cmake" "$build" "$root"
share="$root/usr/share"
check "the program and its content are installed" \
    '[ -x "$root/usr/bin/gleamvale" ] && [ -s "$share/gleamvale/data.dat" ] && [ -s "$share/gleamvale/logo/logo.ini" ]'

entries=("$share"/applications/*.desktop)
check "one desktop entry (got ${entries[*]##*/})" '[ ${#entries[@]} -eq 1 ] && [ -f "${entries[0]}" ]'
id=$(basename "${entries[0]}" .desktop)
metainfo="$share/metainfo/$id.metainfo.xml"
check "the id $id is a reverse-domain name" '[[ $id =~ ^[a-z][a-z0-9-]*(\.[a-z][a-z0-9-]*){2,}$ ]]'
check "the AppStream file carries the id" '[ -f "$metainfo" ] && grep -qF "<id>$id</id>" "$metainfo"'
check "and launches the desktop entry" \
    'grep -qF "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo"'
check "the desktop entry shows the icon of the id" 'grep -qx "Icon=$id" "${entries[0]}"'
check "the desktop entry's categories" 'grep -qx "Categories=Game;LogicGame;" "${entries[0]}"'
for size in 64 128 256; do
    icon="$share/icons/hicolor/${size}x${size}/apps/$id.png"
    check "icon $size: a ${size}x${size} PNG" \
        '[ "$(identify -format "%m %wx%h" "$icon" 2>&1)" = "PNG ${size}x${size}" ]'
done

check "desktop-file-validate passes" 'desktop-file-validate "${entries[0]}" >"$scratch/desktop.out" 2>&1 && [ ! -s "$scratch/desktop.out" ]'
cat "$scratch/desktop.out"
check "appstreamcli validate --no-net passes" 'appstreamcli validate --no-net "$metainfo" >"$scratch/metainfo.out" 2>&1'
cat "$scratch/metainfo.out"
version=$(ASAN_OPTIONS=detect_leaks=0 "$root/usr/bin/gleamvale" --version)
check "--version ($version) is the AppStream release's" \
    '[[ $version == "gleamvale "* ]] && grep -qF "<release version=\"${version#gleamvale }\"" "$metainfo"'

page="$share/man/man6/gleamvale.6"
LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" >"$scratch/man.txt" 2>"$scratch/man.err"
code=$?
check "man -l renders the page without a warning (exit $code)" '[ "$code" -eq 0 ] && [ ! -s "$scratch/man.err" ] && [ -s "$scratch/man.txt" ]'
cat "$scratch/man.err"
for text in "--data_path folder" "--pack path" "--help" "--version" "profiles.xml" "log.html" \
            "EXIT STATUS" "XDG_DATA_DIRS"; do
    check "the page names $text" 'grep -qF -- "$text" "$scratch/man.txt"'
done

echo "$failures failed"
[ "$failures" -eq 0 ]
