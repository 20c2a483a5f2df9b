#!/usr/bin/env python3
"""Plays many levels in one headless run and follows the process's resident memory.

    tools/soak.py [--levels N] [--game PATH] [--every SECONDS]

Each level is played to its end (largest group first) and its award collected; a save far
ahead of every target makes each level pass, and from level 5 on every pass opens the award
panel. Resident memory (VmRSS) is sampled while the game runs; the report gives it after the
first level, half way, at the end and at its highest, and the growth per level (bounded logs
fill during the first levels, so the second half shows whether anything still grows).
Standard library only.
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def rss_kib(pid):
    try:
        with open(f"/proc/{pid}/status") as status:
            for line in status:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--levels", type=int, default=1000, help="levels to play (default 1000)")
    parser.add_argument("--game", default=os.path.join(ROOT, "build", "release", "gemfall"),
                        help="the game binary (default: the release build)")
    parser.add_argument("--every", type=float, default=0.25, help="seconds between memory samples")
    args = parser.parse_args()
    if args.levels < 1:
        parser.error("--levels must be at least 1")
    if not os.access(args.game, os.X_OK):
        parser.error(f"{args.game} is not an executable game binary; build it first (cmake --build --preset release)")

    with tempfile.TemporaryDirectory(prefix="gemfall-soak-") as work:
        data = os.path.join(work, "data")
        os.makedirs(data)
        record = {"gameLevel": 5, "score": 1_000_000, "startScore": 1_000_000, "state": 1, "slotsInfo": []}
        with open(os.path.join(data, "prefs.json"), "w") as f:
            json.dump({"userData": json.dumps(record)}, f)
        marks = os.path.join(work, "marks")
        os.makedirs(marks)
        lines = ["wait 30", "tap-button OnClickBtnContinue", "wait 5s"]
        for n in range(1, args.levels + 1):
            # A dump after each level tells the sampler how far the run is.
            lines += ["play-level", "wait 8s", "tap-button OnClickGet", "wait 5s", f"dump {marks}/{n}.json"]
        lines.append("quit")
        script = os.path.join(work, "soak.txt")
        with open(script, "w") as f:
            f.write("\n".join(lines) + "\n")

        began = time.monotonic()
        game = subprocess.Popen([args.game, "--headless", "--data-dir", data, "--script", script,
                                 "--adverts", "instant"], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        samples = []  # (levels done, KiB)
        while game.poll() is None:
            kib = rss_kib(game.pid)
            if kib is not None:
                samples.append((len(os.listdir(marks)), kib))
            time.sleep(args.every)
        errors = game.stderr.read().decode(errors="replace")
        seconds = time.monotonic() - began
        done = len(os.listdir(marks))
        last = json.load(open(os.path.join(marks, f"{done}.json"))) if done else {}

    if game.returncode != 0 or done != args.levels:
        sys.stderr.write(f"soak: the run stopped after {done} of {args.levels} levels (status {game.returncode})\n"
                         + errors)
        return 1
    after_first = next((kib for levels, kib in samples if levels >= 1), samples[0][1])
    half = next((kib for levels, kib in samples if levels >= args.levels // 2), after_first)
    end = samples[-1][1]
    peak = max(kib for _, kib in samples)
    growth = (end - after_first) / max(1, args.levels - 1)
    late_growth = (end - half) / max(1, args.levels - args.levels // 2)
    print(f"levels played        {done} (ended on level {last.get('game', {}).get('level')}, "
          f"{last.get('player', {}).get('stars')} stars)")
    print(f"wall time            {seconds:.1f} s")
    print(f"resident after 1     {after_first / 1024:.1f} MiB")
    print(f"resident at half     {half / 1024:.1f} MiB (after level {args.levels // 2})")
    print(f"resident at the end  {end / 1024:.1f} MiB")
    print(f"resident at most     {peak / 1024:.1f} MiB")
    print(f"growth per level     {growth:.2f} KiB over the run, {late_growth:.2f} KiB over its second half")
    return 0


if __name__ == "__main__":
    sys.exit(main())
