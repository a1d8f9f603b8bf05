#!/usr/bin/env python3
"""Hand tuning on the tuning set (or the seeds LEVELBOT_SEEDS names): plays the given levels with
their attributes changed (the rest of the levels file as it is) as one player and prints each
level's clear rate, one-star rate and bounds; --apply writes the changes into the levels file.
Usage: tools/levelbot/trylevels.py [--player P] [--apply] "L:attr=v,attr=v" ["L:..." ...]"""
import csv
import os
import re
import subprocess
import sys
import tempfile

root = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "../.."))
levels_file = os.path.join(root, "Content/data/levels.xml")
bot = os.path.join(root, "build/levelbot/tools/levelbot/levelbot")
args = sys.argv[1:]
player, apply = "typical", False
while args and args[0].startswith("--"):
    if args[0] == "--player":
        player, args = args[1], args[2:]
    elif args[0] == "--apply":
        apply, args = True, args[1:]
    else:
        sys.exit(f"unknown option {args[0]}")

text = open(levels_file).read()
edits = {}
for spec in args:
    level, changes = spec.split(":", 1)
    edits[int(level)] = [c.split("=", 1) for c in changes.split(",") if c]

def edit(text, level, changes):
    m = re.search(rf'<Element num="{level}"[^/]*/>', text)
    element = m.group(0)
    for name, value in changes:
        if re.search(rf' {name}="', element):
            element = re.sub(rf' {name}="[^"]*"', f' {name}="{value}"', element)
        else:
            sys.exit(f"level {level} has no {name}")
    return text[:m.start()] + element + text[m.end():]

for level, changes in edits.items():
    text = edit(text, level, changes)
if apply:
    open(levels_file, "w").write(text)
    sys.exit(0)
with tempfile.TemporaryDirectory() as scratch:
    variant = os.path.join(scratch, "levels.xml")
    open(variant, "w").write(text)
    for level in sorted(edits):
        out = os.path.join(scratch, f"{level}.csv")
        subprocess.run([bot, "check", "--range", str(level), str(level), "--seeds", os.environ.get("LEVELBOT_SEEDS", "tuning"), "--player", player,
                        "--workers", os.environ.get("LEVELBOT_WORKERS", "8"), "--content",
                        os.path.join(root, "build/levelbot"), "--levels", variant, "--csv", out],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for r in csv.DictReader(open(out)):
            c = float(r["plan_c"])
            print(f"{level:4d} {player} {r['quests']:24s} limit {r['limit']:>3s}  clear {float(r['clear_rate']):.3f}"
                  f"  one-star {float(r['one_star_rate']):.3f}  bounds {max(c - 0.15, 0.30):.2f}..{c + 0.20:.2f}"
                  f"  C {c:.2f}", flush=True)
