#!/usr/bin/env bash
# The pictures that must not change when the way they are drawn changes
# (test_Shell_map_pictures_gl): rendered with a build into a folder, on both of the device's
# paths (the back buffer on the window: window/, and off screen: offscreen/), or two such folders
# compared byte for byte.
#   tools/compare_pictures.sh render <build folder> <pictures folder> [gtest options]
#   tools/compare_pictures.sh compare <before folder> <after folder>
# compare names each picture that differs or is missing on either side and exits 1 if any does.
set -u
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
case "${1:-}" in
render)
    build=$(cd "$2" && pwd)
    mkdir -p "$3"
    folder=$(cd "$3" && pwd)
    # The suite's environment (./test) with the leak-check options of the programs that run
    # the GL driver.
    runtime=$(mktemp -d "${TMPDIR:-/tmp}/gleamvale-pictures.XXXXXX")
    trap 'rm -rf "$runtime"' EXIT
    export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR="$runtime"
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    export LSAN_OPTIONS="fast_unwind_on_malloc=1:suppressions=$root/tests/lsan-fast-unwind.supp"
    failed=0
    for path in window offscreen; do
        mkdir -p "$folder/$path"
        if [ "$path" = offscreen ]; then export GV_D3D9_BACK_BUFFER=offscreen; else unset GV_D3D9_BACK_BUFFER; fi
        GV_PICTURES_DIR="$folder/$path" "$build/tests/Shell/test_Shell_map_pictures_gl" "${@:4}" || failed=1
    done
    exit "$failed"
    ;;
compare)
    differing=0
    same=0
    while read -r name; do
        if [ ! -e "$2/$name" ] || [ ! -e "$3/$name" ]; then
            echo "missing on one side: $name"
            differing=$((differing + 1))
        elif cmp -s "$2/$name" "$3/$name"; then
            same=$((same + 1))
        else
            echo "differs: $name"
            differing=$((differing + 1))
        fi
    done < <( (cd "$2" && find . -name '*.png'; cd "$3" && find . -name '*.png') | sort -u)
    echo "$same pictures the same bytes, $differing differing or missing"
    [ "$differing" -eq 0 ] && [ "$same" -gt 0 ]
    ;;
*)
    echo "usage: $0 render <build folder> <pictures folder> [gtest options] | compare <before> <after>" >&2
    exit 2
    ;;
esac
