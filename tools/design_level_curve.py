#!/usr/bin/python3
"""Chooses the level table from measured level gains.

Reads the gains that `gemfall-playtest --gains-out FILE` measured (real play
by the headless players on the game's own components), resamples whole games
of the largest-group player and sets each level's cumulative target so that
a chosen share of the games still running passes it: nearly all early on,
a little fewer each level after, so the table gets harder at a steady pace.
Writes assets/Config/GameLevel.json; check it with gemfall-playtest.

usage: tools/design_level_curve.py GAINS.json [OUT.json]
"""
import json
import math
import random
import sys

LEVELS = 200
GAMES = 20000
SEED = 20261223


def keep_share(level):
    # The share of the games still running that pass this level.
    return 1.0 - (0.002 + 0.010 * (1.0 - math.exp(-(level - 1) / 50.0)))


def main():
    gains_doc = json.load(open(sys.argv[1]))
    out_path = sys.argv[2] if len(sys.argv) > 2 else "assets/Config/GameLevel.json"
    kinds = [k["gains"] for k in gains_doc["largest"]]
    rng = random.Random(SEED)
    totals = [0] * GAMES
    targets = []
    previous = 0
    for level in range(1, LEVELS + 1):
        kind = kinds[min(level, len(kinds)) - 1]
        totals = [t + kind[rng.randrange(len(kind))] for t in totals]
        ordered = sorted(totals)
        cut = ordered[int((1.0 - keep_share(level)) * len(ordered))]
        # Rounded down to 5, and every level asks for at least 300 more than the last.
        target = max(previous + 300, cut // 5 * 5)
        targets.append(target)
        previous = target
        totals = [t for t in totals if t >= target] or [target]
    with open(out_path, "w") as f:
        f.write("{\n" + ",\n".join('  "%d": %d' % (n + 1, t) for n, t in enumerate(targets)) + "\n}\n")
    steps = [targets[0]] + [b - a for a, b in zip(targets, targets[1:])]
    for n in (1, 2, 3, 5, 10, 20, 50, 100, 150, 200):
        print("level %3d: target %7d, step %5d" % (n, targets[n - 1], steps[n - 1]))


if __name__ == "__main__":
    main()
