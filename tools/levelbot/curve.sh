#!/usr/bin/env bash
# The level bot's difficulty curve: builds the bot and the content optimised in build/levelbot,
# then plays every level with seeds 1 to N (default 16) at upgrade levels 0, min(chapter index,
# 3) and 5 on every core, and writes build/release/levelbot.csv, build/release/levelbot.png
# and build/release/levelbot-targets.txt. Usage: tools/levelbot/curve.sh [seeds]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
seeds=${1:-16}
"$root/tools/setup.sh" levelbot
mkdir -p "$root/build/release"
"$root/build/levelbot/tools/levelbot/levelbot" curve --seeds "$seeds" --content "$root/build/levelbot" \
    --out "$root/build/release"
