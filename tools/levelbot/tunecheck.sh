#!/usr/bin/env bash
# One player's games on the tuning set at the levels' own limits, and the levels outside their
# bounds: the loop of a tuning pass (LEVELBOT_SEEDS names other seeds; the report sets are never
# played here).
# Usage: tools/levelbot/tunecheck.sh PLAYER OUTPREFIX [FIRST LAST]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
player=$1
out=$2
"$root/build/levelbot/tools/levelbot/levelbot" check --range "${3:-1}" "${4:-160}" --seeds "${LEVELBOT_SEEDS:-tuning}" --player "$player" \
    --workers "${LEVELBOT_WORKERS:-8}" --content "$root/build/levelbot" --levels "$root/Content/data/levels.xml" \
    --csv "$out.csv" --games "$out.games" > "$out.log" 2>&1 || true
