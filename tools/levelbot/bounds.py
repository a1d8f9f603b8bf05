#!/usr/bin/env python3
"""The levels outside their bounds in one or more levelbot csv files (check --csv), per player:
typical clear rate within max(C - 0.15, 0.30) .. C + 0.20 (tutorials 1.00), a star >= 0.95,
each chapter's clear rate within 0.04 of C's mean and >= 40 stars; casual a star >= 0.50 in
chapters 1-2 and >= 0.25 elsewhere, tutorials cleared >= 0.95, chapters 1-2 >= 35 stars at the
best of 3; strong clears at least as often as typical; and (from the levels file) each
chapter-1 target per move (or second) at most chapter 2's median of that quest kind and mode.
Usage: tools/levelbot/bounds.py [--levels levels.xml] FILE.csv [FILE.csv ...]"""
import csv
import os
import re
import statistics
import sys
from collections import defaultdict

TUTORIALS = {1, 2, 5, 6, 15, 16}

args = sys.argv[1:]
levels_file = os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../Content/data/levels.xml")
if args[:1] == ["--levels"]:
    levels_file, args = args[1], args[2:]

rows = defaultdict(dict)
for name in args:
    with open(name) as f:
        for r in csv.DictReader(f):
            if r["upgrades"] != "0":
                continue
            rows[r["player"]][int(r["level"])] = r

def f(r, k):
    return float(r[k])

typ = rows.get("typical", {})
cas = rows.get("casual", {})
strong = rows.get("strong", {})
misses = []
for player, table in (("typical", typ), ("casual", cas), ("strong", strong)):
    if not table:
        continue
    print(f"{player}: ch clear  C-mean  one-star  stars1  best3")
    for ch in range(1, 9):
        lv = [table[n] for n in range(ch * 20 - 19, ch * 20 + 1) if n in table]
        if not lv:
            continue
        clear = sum(f(r, "clear_rate") for r in lv) / len(lv)
        cmean = sum(f(r, "plan_c") for r in lv) / len(lv)
        one = sum(f(r, "one_star_rate") for r in lv) / len(lv)
        stars = sum(f(r, "mean_stars") for r in lv)
        best = sum(f(r, "best_of_3_stars") for r in lv)
        flag = ""
        if player == "typical" and len(lv) == 20:
            if abs(clear - cmean) > 0.04:
                flag += f" MEAN-OFF({clear - cmean:+.3f})"
                misses.append(f"typical chapter {ch} mean {clear:.3f} vs C {cmean:.3f}")
            if stars < 40:
                flag += " STARS<40"
                misses.append(f"typical chapter {ch} stars {stars:.1f}")
        if player == "casual" and ch <= 2 and len(lv) == 20 and best < 35:
            flag += " BEST3<35"
            misses.append(f"casual chapter {ch} best of 3 {best:.1f}")
        print(f"  {ch}  {clear:.3f}  {cmean:.3f}  {one:.3f}  {stars:6.1f}  {best:6.1f}{flag}")

for n, r in sorted(typ.items()):
    c = f(r, "plan_c")
    clear = f(r, "clear_rate")
    if n in TUTORIALS:
        if clear < 1.0:
            misses.append(f"typical tutorial {n} clear {clear:.3f}")
    else:
        lo, hi = max(c - 0.15, 0.30), c + 0.20
        if clear < lo - 1e-9:
            misses.append(f"typical {n} LOW {clear:.3f} < {lo:.2f} ({r['quests']} limit {r['limit']})")
        if clear > hi + 1e-9:
            misses.append(f"typical {n} HIGH {clear:.3f} > {hi:.2f} ({r['quests']} limit {r['limit']})")
    if f(r, "one_star_rate") < 0.95:
        misses.append(f"typical {n} one-star {f(r, 'one_star_rate'):.3f}")
    if n in strong and f(strong[n], "clear_rate") < clear - 1e-9:
        misses.append(f"strong {n} clear {f(strong[n], 'clear_rate'):.3f} < typical {clear:.3f}")
for n, r in sorted(cas.items()):
    need = 0.50 if n <= 40 else 0.25
    if f(r, "one_star_rate") < need:
        misses.append(f"casual {n} one-star {f(r, 'one_star_rate'):.3f} < {need}")
    if n in TUTORIALS and f(r, "clear_rate") < 0.95:
        misses.append(f"casual tutorial {n} clear {f(r, 'clear_rate'):.3f}")
# Chapter 1 per move (or second) against chapter 2's median, per quest kind and mode.
levels = {}
for m in re.finditer(r'<Element num="(\d+)"([^/]*)/>', open(levels_file).read()):
    attrs = dict(re.findall(r'(\w+)="([^"]*)"', m.group(2)))
    if "moves" in attrs:
        levels[int(m.group(1))] = attrs
def per_unit(attrs):
    moves, time = float(attrs["moves"]), float(attrs["time"])
    mode, unit = ("moves", moves) if moves > 0 else ("time", time)
    return {k: (mode, float(v) / unit) for k, v in attrs.items() if re.fullmatch(r"[AFBSC][A-Z0-9]", k)}
chapter2 = defaultdict(list)
for n in range(21, 41):
    for k, (mode, v) in per_unit(levels.get(n, {"moves": "1", "time": "0"})).items():
        chapter2[(k, mode)].append(v)
for n in range(1, 21):
    if n not in levels:
        continue
    for k, (mode, v) in per_unit(levels[n]).items():
        if (k, mode) in chapter2 and v > statistics.median(chapter2[(k, mode)]) + 1e-9:
            misses.append(f"chapter 1 level {n} {k} {v:.2f} per {mode} > chapter 2 median "
                          f"{statistics.median(chapter2[(k, mode)]):.2f}")
print(f"{len(misses)} outside:")
for m in misses:
    print("  " + m)
