#!/usr/bin/env bash
# The level bot's difficulty curve: builds the bot and the content optimised in build/levelbot,
# then plays every level with the seeds of SET (default: the bot's report set, kReportSet in
# tools/levelbot/Seeds.h; also another set there, a count N for seeds 1 to N, or a list
# 5,17,90) as each player of LEVELBOT_PLAYERS (default strong,typical,casual) at the upgrade
# levels of LEVELBOT_UPGRADES (default 0; 0,5 adds upgrade level 5) in LEVELBOT_WORKERS worker
# processes (default 8), and writes build/release/levelbot.csv, build/release/levelbot.png and
# build/release/levelbot-targets.txt: per chapter and player the clear rate with its interval,
# the one-star rate, the mean stars and the chapter's stars at one try and at the best of 3
# against the 35 that open the next chapter, and each player's seconds a chain on the timed
# levels.
# Usage: tools/levelbot/curve.sh [SET]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
# No SET: the bot's own default, the set nothing tuned on.
seeds=(${1:+--seeds "$1"})
"$root/tools/setup.sh" levelbot
mkdir -p "$root/build/release"
"$root/build/levelbot/tools/levelbot/levelbot" curve "${seeds[@]}" --upgrades "${LEVELBOT_UPGRADES:-0}" \
    --player "${LEVELBOT_PLAYERS:-strong,typical,casual}" --workers "${LEVELBOT_WORKERS:-8}" \
    --content "$root/build/levelbot" --out "$root/build/release"
