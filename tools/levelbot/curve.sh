#!/usr/bin/env bash
# The level bot's difficulty curve: builds the bot and the content optimised in build/levelbot,
# then plays every level with the seeds of SET (default: the check set; also tuning, test, a
# count N for seeds 1 to N, or a list 5,17,90) at upgrade levels 0 and 5 (LEVELBOT_UPGRADES=0
# plays upgrade level 0 alone) in LEVELBOT_WORKERS worker processes (default 8), and writes
# build/release/levelbot.csv, build/release/levelbot.png and build/release/levelbot-targets.txt.
# Usage: tools/levelbot/curve.sh [SET]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
seeds=${1:-check}
"$root/tools/setup.sh" levelbot
mkdir -p "$root/build/release"
"$root/build/levelbot/tools/levelbot/levelbot" curve --seeds "$seeds" --upgrades "${LEVELBOT_UPGRADES:-0,5}" \
    --workers "${LEVELBOT_WORKERS:-8}" --content "$root/build/levelbot" --out "$root/build/release"
