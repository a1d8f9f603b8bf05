#!/usr/bin/env bash
# Instructions per shaded pixel of the shader benchmark's rows, counted by callgrind, and each
# translated shader's ratio to the plain GL shader with the same filter; then the same frame drawn
# by the engine on the Direct3D 9 stand-in. Instruction counts do not move with the machine's
# load: two runs agree to a few instructions a frame.
# Usage: tools/shader_cost.sh [build folder, default build/release]  (takes a few minutes)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build/release}
bench="$build/bench/Render/bench_shader_cost"
[ -x "$bench" ] || { echo "error: no $bench (build the target bench_shader_cost)" >&2; exit 1; }
command -v valgrind >/dev/null || { echo "error: valgrind is not installed" >&2; exit 1; }

scratch=$(mktemp -d /tmp/shader_cost.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
pixels=$((1366 * 768))

# Instructions per counted frame of one row.
count() {
    local row=$1 out="$scratch/callgrind.out"
    # The rasteriser runs on the calling thread, inside the counted frames; the driver's JIT code
    # is rewritten at run time, hence the self-modifying-code check.
    LP_NUM_THREADS=0 SDL_VIDEODRIVER=offscreen valgrind --tool=callgrind --smc-check=all \
        --collect-atstart=no --toggle-collect='*Counted*Frame*' --callgrind-out-file="$out" \
        "$bench" --benchmark_filter="^$row/real_time\$" --benchmark_min_time=0.000001 --benchmark_format=csv \
        > "$scratch/row.csv" 2> "$scratch/valgrind.log"
    local iterations total
    iterations=$(awk -F, -v row="\"$row/real_time\"" '$1 == row { print $2 }' "$scratch/row.csv")
    total=$(awk '/^(summary|totals):/ { print $2; exit }' "$out")
    [ -n "$iterations" ] && [ -n "$total" ] || { echo "error: row $row gave no count" >&2; cat "$scratch/valgrind.log" >&2; exit 1; }
    echo $((total / iterations))
}

perPixel() { echo "($1 - $2) / (8 * $pixels)" | bc -l; }
row() { printf '%-22s %-8s %7.2f instructions/pixel  %.3fx plain\n' "$1" "$2" "$3" "$(echo "$3 / $4" | bc -l)"; }

empty=$(count BM_EmptyFrame)
printf 'empty frame (clear and swap): %d instructions, %.2f per window pixel\n' "$empty" "$(echo "$empty / $pixels" | bc -l)"
names=(plain multiply tint)
for filter in 0 1; do
    label=$([ "$filter" = 1 ] && echo "GL, mipmap filter" || echo "GL, bilinear")
    plain=$(perPixel "$(count "BM_PixelShader/0/$filter")" "$empty")
    [ "$filter" = 0 ] && bilinear=$plain
    for program in 0 1 2; do
        value=$plain
        [ "$program" = 0 ] || value=$(perPixel "$(count "BM_PixelShader/$program/$filter")" "$empty")
        row "$label" "${names[$program]}" "$value" "$plain"
    done
done
engineEmpty=$(count BM_EngineShader/1/0)
printf 'engine empty frame: %d instructions, %.2f per window pixel\n' "$engineEmpty" "$(echo "$engineEmpty / $pixels" | bc -l)"
for program in 1 2; do
    row "engine (device)" "${names[$program]}" "$(perPixel "$(count "BM_EngineShader/$program/8")" "$engineEmpty")" "$bilinear"
done
