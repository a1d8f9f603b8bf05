#!/usr/bin/env bash
# The monkey on demand, in the ASan build (build/test):
#   tools/monkey/run.sh [minutes] [seeds] [first]
#                                           seeds first to first + seeds - 1 (8 seeds from 13201,
#                                           the next reporting set, unless given), each for that many
#                                           game minutes (30 unless given), on up to
#                                           CMAKE_BUILD_PARALLEL_LEVEL processes (else every core)
#   tools/monkey/run.sh replay FILE         a failed run's input again, frame for frame
# Replay files and logs go to build/test/monkey/. Exits non-zero when a seed fails.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
"$root/tools/setup.sh" test >/dev/null
bin="$root/build/test/tools/monkey/monkey"
out="$root/build/test/monkey"
mkdir -p "$out"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS="suppressions=$root/tests/lsan-fast-unwind.supp:use_tls=0"

if [[ "${1:-}" == replay ]]; then
    exec "$bin" replay "${2:?usage: run.sh replay FILE}"
fi
minutes=${1:-30}
count=${2:-8}
first=${3:-13201}
last=$((first + count - 1))
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
start=$(date +%s)
seq "$first" "$last" | xargs -P "$jobs" -I{} sh -c \
    '"$0" run --seed {} --seconds $(('"$minutes"' * 60)) --replay "$1/seed-{}.replay" >"$1/seed-{}.log" 2>&1; echo "seed {}: exit $?"' \
    "$bin" "$out" | sort -n -k2
failed=0
for seed in $(seq "$first" "$last"); do
    if ! grep -q ': clean$' "$out/seed-$seed.log"; then
        failed=1
        echo "--- seed $seed:"; grep -m3 -E '^monkey:|^replay:|ERROR' "$out/seed-$seed.log" || tail -5 "$out/seed-$seed.log"
    fi
done
# The seeds' figures summed: actions by kind, then by top frame the presses, the keys sent while
# it was on top and the keys it took.
for seed in $(seq "$first" "$last"); do cat "$out/seed-$seed.log"; done | awk '
    function add(table, name, n) { if (!(name in seen)) { seen[name] = 1; names[++count] = name } table[name] += n }
    /^actions / { actions += $2 }
    /^  action / { n = $NF; $1 = ""; $NF = ""; sub(/^ +/, ""); sub(/ +$/, ""); if (!($0 in kinds)) order[++k] = $0; kinds[$0] += n }
    /^  on top / { add(presses, $3, $4) }
    /^  keys on top / { add(keyed, $4, $5) }
    /^  keys to / { add(taken, $3, $4) }
    END {
        printf "actions %d\n", actions
        for (i = 1; i <= k; ++i) printf "  %-48s %d\n", order[i], kinds[order[i]]
        printf "  %-24s %8s %12s %10s\n", "top frame", "presses", "keys on top", "keys taken"
        for (i = 1; i <= count; ++i) printf "  %-24s %8d %12d %10d\n", names[i], presses[names[i]], keyed[names[i]], taken[names[i]]
    }'
echo "$count seeds ($first-$last) x $minutes game minutes: $(( $(date +%s) - start )) s wall; logs in $out"
exit $failed
