#!/usr/bin/env python3
"""Kills scripted headless games at random moments and right before and after saves, restarts them on
the same data directory, and checks what the restarted game finds:

- the store reads (prefs.json and its userData parse, no prefs.json.tmp-* is
  left after the restart, no warning about a damaged record);
- the record on disk is the last save that landed (the shim logs each);
- a continued board, level and score are the saved ones;
- along the whole chain of saves (the killed run's, then the restarted
  run's), stars and items change only with the change of state that pays
  for them (ledger.py).

Exit status 0 when nothing was found, 1 on any finding, 2 on bad arguments.
"""

import argparse
import concurrent.futures
import itertools
import os
import random
import shutil
import sys
import time

sys.dont_write_bytecode = True  # no __pycache__ beside the sources

from game_run import KillAtSave
from ledger import money
from record import describe, parse_store
from save_log import landed
from scenarios import SCENARIOS
from summary import Tally
from trials import Setup, Trial, run_trial

MARKER = ".kill-harness-run"
MAX_KEPT = 20  # failing trials whose directories are kept for a look
IDLE_TRIALS = 5  # trials of a kind that ended on their own, none killed: the kills do not work


def usable_cores():
    """The cores this process may run on (a container or taskset may allow fewer than the machine has)."""
    try:
        return len(os.sched_getaffinity(0)) or 1
    except AttributeError:
        return os.cpu_count() or 1


def parse_args(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0],
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--game", required=True, help="the gemfall binary")
    parser.add_argument("--shim", required=True, help="the kill-at-save library (gemfall_kill_at_save.so)")
    parser.add_argument("--budget", type=float, default=60.0,
                        help="seconds of wall time to start trials in (default 60); running ones finish")
    parser.add_argument("--kills", type=int, default=0,
                        help="at most this many kill trials (default 0: as many as the budget allows)")
    parser.add_argument("--seed", type=int, default=1, help="seed of the order of trials and the random delays")
    parser.add_argument("--jobs", type=int, default=min(4, usable_cores()),
                        help="games run at once (default: 4, or fewer cores)")
    parser.add_argument("--work-dir", help="where the trials' data directories go (default: a temporary folder)")
    parser.add_argument("--run-timeout", type=float, default=120.0,
                        help="seconds one run of the game may take before it counts as hung (default 120)")
    parser.add_argument("--keep", action="store_true", help="keep every trial's directory")
    args = parser.parse_args(argv)
    for path, what in ((args.game, "--game"), (args.shim, "--shim")):
        if not os.path.isfile(path):
            parser.error(f"{what} {path}: no such file")
    if not os.access(args.game, os.X_OK):
        parser.error(f"--game {args.game}: not executable")
    if not args.budget > 0:
        parser.error(f"--budget {args.budget}: must be more than 0 seconds")
    if args.kills < 0:
        parser.error(f"--kills {args.kills}: must be 0 (no bound) or more")
    if args.jobs < 1:
        parser.error(f"--jobs {args.jobs}: must be 1 or more")
    if not args.run_timeout > 0:
        parser.error(f"--run-timeout {args.run_timeout}: must be more than 0 seconds")
    args.game, args.shim = os.path.abspath(args.game), os.path.abspath(args.shim)
    return args


def make_run_dir(work_dir):
    """A fresh folder for this run's trials; earlier runs' folders in work_dir go (only those made here)."""
    if work_dir is None:
        import tempfile
        path = tempfile.mkdtemp(prefix="gemfall-kill-")
    else:
        os.makedirs(work_dir, exist_ok=True)
        for name in os.listdir(work_dir):
            old = os.path.join(work_dir, name)
            if name.startswith("run-") and os.path.exists(os.path.join(old, MARKER)):
                shutil.rmtree(old, ignore_errors=True)
        path = os.path.join(work_dir, f"run-{time.strftime('%Y%m%d-%H%M%S')}-{os.getpid()}")
        os.makedirs(path)
    open(os.path.join(path, MARKER), "w").close()
    return os.path.abspath(path)


def save_targets(scenario, baseline, when, rng):
    """Kills at the baseline's saves, the likeliest to matter first: saves that move stars or items and
    the saves right after them, then the other saves that start a new stretch (a change of state or of
    revives), in order, then the taps' saves in a shuffled order."""
    saves = landed(baseline.saves)
    chain = [scenario.start] + [parse_store(s.text, f"save {s.number}")[1] for s in saves]
    seen = {}
    tiers = ([], [], [])
    previous_key = None
    for i, save in enumerate(saves):
        key = save.key()
        seen[key] = seen.get(key, 0) + 1
        kill = KillAtSave(when, seen[key], key) if key else KillAtSave(when, i + 1)
        target = f"save {i + 1}/{len(saves)} ({describe(chain[i + 1])})"
        moves = money(chain[i + 1]) != money(chain[i])
        follows_move = i > 0 and money(chain[i]) != money(chain[i - 1])
        tier = 0 if moves or follows_move else 1 if key != previous_key else 2
        tiers[tier].append((scenario, when, kill, None, target))
        previous_key = key
    rng.shuffle(tiers[2])
    return tiers[0] + tiers[1] + tiers[2]


def interleave(lists):
    for group in itertools.zip_longest(*lists):
        for item in group:
            if item is not None:
                yield item


def kill_trials(baselines, rng, numbers, run_length):
    """Before-save, after-save and random kills in turn, over the scenarios in turn, without end."""
    def at_saves(when):
        # Round after round: the taps' saves fall on other boards each time.
        while True:
            targets = list(interleave([save_targets(s, b, when, rng) for s, b in baselines]))
            if not targets:
                return
            yield from targets

    def at_random():
        for scenario, _ in itertools.cycle(baselines):
            delay = rng.uniform(0.0, run_length(scenario))
            yield scenario, "random", None, delay, f"after {delay:.2f} s"

    live = [at_saves("before"), at_saves("after"), at_random()]
    while live:
        for queue in list(live):
            item = next(queue, None)
            if item is None:
                live.remove(queue)
                continue
            scenario, kind, kill, delay, target = item
            yield Trial(next(numbers), scenario, kind, kill=kill, delay=delay, target=target)


class Runner:
    def __init__(self, args, run_dir):
        self.setup = Setup(args.game, args.shim, args.run_timeout)
        self.run_dir = run_dir
        self.keep_all = args.keep
        self.kept = 0
        self.tally = Tally()
        self.lengths = {}  # scenario name -> wall times of whole runs, latest last

    def run_length(self, scenario):
        """A whole run's wall time now: the median of the latest whole runs, as the load on the machine changes."""
        latest = sorted(self.lengths[scenario.name][-9:])
        return latest[len(latest) // 2]

    def run(self, trial):
        directory = os.path.join(self.run_dir, f"trial-{trial.number:05d}")
        return run_trial(self.setup, trial, directory)

    def record(self, result):
        keep = self.keep_all or (result.failed() and self.kept < MAX_KEPT)
        if keep and not self.keep_all:
            self.kept += 1
        if not keep:
            shutil.rmtree(result.directory, ignore_errors=True)
        self.tally.add(result, keep)
        if not result.killed and not result.problems:
            self.lengths.setdefault(result.trial.scenario.name, []).append(result.wall)


def main(argv):
    args = parse_args(argv)
    started = time.monotonic()
    rng = random.Random(args.seed)
    run_dir = make_run_dir(args.work_dir)
    runner = Runner(args, run_dir)
    numbers = itertools.count(1)

    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        baseline_trials = [Trial(next(numbers), s, "baseline") for s in SCENARIOS]
        baselines = []
        for trial, result in zip(baseline_trials, pool.map(runner.run, baseline_trials)):
            runner.record(result)
            if result.problems:
                print(f"the uninterrupted run of [{trial.scenario.name}] failed; its kills are skipped",
                      file=sys.stderr)
            else:
                baselines.append((trial.scenario, result))

        trials = kill_trials(baselines, rng, numbers, runner.run_length) if baselines else iter(())
        submitted = 0
        pending = set()
        # One trial of each kind is run whatever the budget: a slow machine still checks every kind.
        guaranteed = 3
        while True:
            over = time.monotonic() - started >= args.budget or (args.kills and submitted >= args.kills)
            while len(pending) < args.jobs and (guaranteed > 0 or not over):
                trial = next(trials, None)
                if trial is None:
                    break
                pending.add(pool.submit(runner.run, trial))
                submitted += 1
                guaranteed -= 1
                over = time.monotonic() - started >= args.budget or (args.kills and submitted >= args.kills)
            if not pending:
                break
            done, pending = concurrent.futures.wait(pending, return_when=concurrent.futures.FIRST_COMPLETED)
            for future in done:
                runner.record(future.result())

    tally = runner.tally
    header = (f"Kill harness: {len(SCENARIOS)} scenarios, seed {args.seed}, {args.jobs} jobs, "
              f"{time.monotonic() - started:.0f} s of a {args.budget:.0f} s budget")
    print(tally.report(header))
    # Trials of a kind that never kill mean the shim or the delays do not work, not a sound game; one
    # run that ends first is chance (a board with fewer taps, a run quicker than the last ones).
    idle = [kind for kind in ("random", "before", "after")
            if tally.not_killed[kind] >= IDLE_TRIALS and not tally.kills[kind]]
    if idle:
        print(f"\nNo {', '.join(idle)} trial killed its game: the kills themselves do not work", file=sys.stderr)
    if runner.kept == 0 and not args.keep:
        shutil.rmtree(run_dir, ignore_errors=True)
    else:
        print(f"\nTrial directories kept in {run_dir}")
    return 1 if tally.failed() or idle or not baselines else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
