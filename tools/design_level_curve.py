#!/usr/bin/python3
"""Chooses the level table from measured level gains.

Reads the gains that `gemfall-playtest --gains-out FILE` measured (real play
by the headless players on the game's own components) and follows resampled
games of both players level by level.

The score carries over from level to level and a board is played to its end
whatever the target, so a level's gain does not depend on its target: a
target bites only for the games that come into the level below it. A game
whose score already meets the target when the level starts has passed it
before its first tap. So each level from 2 on gets the lowest target
(rounded up to 5) at which at most CAP of the games that reach the level,
for either player, start it with the target already reached. No lower
target keeps that share, and a higher one only loses more games, so this
is the gentlest table that bites. Level 1 starts from 0; its target is the
score that 99.8 % of the largest-group player's first boards reach.

The games still running are followed as a population drawn again to full
size after every level, so the late levels, which few games reach, are
measured as finely as the early ones. Pass shares are the product of the
levels' shares. Writes assets/Config/GameLevel.json; check it with
gemfall-playtest, whose own resampling is independent of this one.

usage: tools/design_level_curve.py GAINS.json [OUT.json] [--cap SHARE] [--levels N]
       tools/design_level_curve.py GAINS.json --frontier
  --cap SHARE  share of the games reaching a level allowed to start it with its
               target already reached (default 0.09: the check allows 10 %, and its
               own resampling of the few games that reach the late levels is noisy)
  --frontier   print, for several caps, the pass shares the rule gives; writes nothing
"""
import json
import random
import sys

LEVELS = 200
POPULATION = 40000
SEED = 20261223
FIRST_LEVEL_PASS = 0.998
PLAYERS = ("largest", "random")
REPORT_LEVELS = (1, 2, 3, 4, 5, 10, 15, 20, 50, 100, 150, 200)


def design(doc, cap, levels):
    """Targets, and per player the pass share and the share started ahead at each level."""
    kinds = {p: [k["gains"] for k in doc[p]] for p in PLAYERS}
    rng = random.Random(SEED)
    population = {p: [0] * POPULATION for p in PLAYERS}
    alive = {p: 1.0 for p in PLAYERS}
    passed = {p: [] for p in PLAYERS}
    ahead = {p: [] for p in PLAYERS}
    targets = []
    allowed = int(cap * POPULATION)  # games of a population that may start a level ahead
    for level in range(1, levels + 1):
        if level == 1:
            first = sorted(kinds["largest"][0])
            target = max(5, first[int((1.0 - FIRST_LEVEL_PASS) * len(first))] // 5 * 5)
        else:
            target = 5
            for p in PLAYERS:
                # Above the (allowed + 1)-th highest score the population brings in.
                highest = sorted(population[p], reverse=True)[allowed]
                target = max(target, (highest + 1 + 4) // 5 * 5)
        targets.append(target)
        for p in PLAYERS:
            kind = kinds[p][min(level, len(kinds[p])) - 1]
            ahead[p].append(sum(1 for s in population[p] if s >= target) / POPULATION)
            scores = [s + kind[rng.randrange(len(kind))] for s in population[p]]
            survivors = [s for s in scores if s >= target]
            alive[p] *= len(survivors) / POPULATION
            passed[p].append(alive[p])
            survivors = survivors or [target]
            population[p] = [survivors[rng.randrange(len(survivors))] for _ in range(POPULATION)]
    return targets, passed, ahead


def share(x):
    return "%5.1f %%" % (100 * x) if x >= 0.0005 or x == 0 else "<0.1 %"


def frontier(doc):
    shown = (2, 3, 4, 5, 10, 20)
    print("cap    " + "".join("  pass %-4d" % n for n in shown) + "   (largest-group player)")
    for cap in (0.09, 0.10, 0.20, 0.30, 0.40, 0.50):
        _, passed, _ = design(doc, cap, max(shown))
        print("%4.0f %% " % (100 * cap) + "".join("  %9s" % share(passed["largest"][n - 1]) for n in shown))


def main():
    args = sys.argv[1:]
    cap, levels, out_path, show_frontier, paths = 0.09, LEVELS, "assets/Config/GameLevel.json", False, []
    while args:
        a = args.pop(0)
        if a == "--cap":
            cap = float(args.pop(0))
        elif a == "--levels":
            levels = int(args.pop(0))
        elif a == "--frontier":
            show_frontier = True
        else:
            paths.append(a)
    if not paths or not 0.0 < cap < 1.0:
        sys.exit(__doc__)
    doc = json.load(open(paths[0]))
    if show_frontier:
        frontier(doc)
        return
    if len(paths) > 1:
        out_path = paths[1]
    targets, passed, ahead = design(doc, cap, levels)
    with open(out_path, "w") as f:
        f.write("{\n" + ",\n".join('  "%d": %d' % (n + 1, t) for n, t in enumerate(targets)) + "\n}\n")
    steps = [targets[0]] + [b - a for a, b in zip(targets, targets[1:])]
    print("level  target   step | pass largest  random | ahead largest  random")
    for n in REPORT_LEVELS:
        if n <= levels:
            i = n - 1
            print("%5d %7d %6d | %12s %7s | %13s %7s" % (n, targets[i], steps[i], share(passed["largest"][i]),
                                                      share(passed["random"][i]), share(ahead["largest"][i]),
                                                      share(ahead["random"][i])))


if __name__ == "__main__":
    main()
