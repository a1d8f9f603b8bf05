#!/usr/bin/env bash
# The pictures that must not change when the way they are drawn changes
# (test_Shell_map_pictures_gl): rendered with a build into a folder, on both of the device's
# paths (the back buffer on the window: window/, and off screen: offscreen/), or two such folders
# compared byte for byte.
#   tools/compare_pictures.sh render <build folder> <pictures folder> [gtest options]
#   tools/compare_pictures.sh compare <before folder> <after folder>
#   tools/compare_pictures.sh shots <build folder> <pictures folder>
# shots runs every entry of the gl label one after another in a fixed order, each test on its
# own (not the shuffled or repeated runs, whose particles draw from another random state), and
# copies every picture they wrote under the build folder (the content's own pictures aside).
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
shots)
    build=$(cd "$2" && pwd)
    mkdir -p "$3"
    folder=$(cd "$3" && pwd)
    marker=$(mktemp "${TMPDIR:-/tmp}/gleamvale-shots.XXXXXX")
    trap 'rm -f "$marker"' EXIT
    runtime=$(mktemp -d "${TMPDIR:-/tmp}/gleamvale-pictures.XXXXXX")
    export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR="$runtime"
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    export LSAN_OPTIONS="fast_unwind_on_malloc=1:suppressions=$root/tests/lsan-fast-unwind.supp"
    (cd "$build" && xvfb-run -a -s "-screen 0 1920x1080x24" ctest -L gl -E '\.(shuffled|repeated)$' -j1 --output-on-failure) >"$folder/ctest.log" 2>&1
    failed=$?
    (cd "$build" && find . -name '*.png' -newer "$marker" -not -path './data/*' -not -path './content_review/*' \
        -not -path './icons/*' -not -path './logo/*' -print0) |
        while IFS= read -r -d '' name; do
            mkdir -p "$folder/$(dirname "$name")"
            cp "$build/$name" "$folder/$name"
        done
    rm -rf "$runtime"
    echo "$(find "$folder" -name '*.png' | wc -l) pictures in $folder; ctest's output in $folder/ctest.log"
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
    echo "usage: $0 render <build folder> <pictures folder> [gtest options] | compare <before> <after> | shots <build folder> <pictures folder>" >&2
    exit 2
    ;;
esac
