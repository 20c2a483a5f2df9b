"""One headless run of the game under the save shim, killed or not."""

import os
import signal
import subprocess
import time
from dataclasses import dataclass
from typing import List, Optional

from save_log import Save, read_save_log

SAVE_LOG = "saves.log"


@dataclass
class KillAtSave:
    """Kill from inside, at the `occurrence`-th save whose text holds `match` (every save when empty)."""
    when: str  # "before" or "after" the rename
    occurrence: int
    match: str = ""


@dataclass
class RunResult:
    returncode: Optional[int]
    killed: bool  # by the shim or from outside, as asked
    timed_out: bool
    wall: float
    saves: List[Save]
    stderr: str

    def stderr_tail(self, lines=8):
        return "\n".join(self.stderr.rstrip().split("\n")[-lines:])


def run_game(game, shim, run_dir, data_dir, script_name, log_name, kill_at_save=None, kill_after=None,
             timeout=120.0):
    """Runs `script_name` in `run_dir` (its dumps land there) on the data directory `data_dir`.

    kill_at_save: a KillAtSave for the shim; kill_after: seconds after the
    start for a SIGKILL from outside. The run is killed, and counted as hung,
    after `timeout` seconds.
    """
    env = dict(os.environ)
    for name in ("GEMFALL_KILL_AT_SAVE", "GEMFALL_KILL_WHEN", "GEMFALL_KILL_MATCH"):
        env.pop(name, None)
    env["LD_PRELOAD"] = shim + (":" + env["LD_PRELOAD"] if env.get("LD_PRELOAD") else "")
    log_path = os.path.join(run_dir, log_name)
    env["GEMFALL_SAVE_LOG"] = log_path
    if kill_at_save:
        env["GEMFALL_KILL_AT_SAVE"] = str(kill_at_save.occurrence)
        env["GEMFALL_KILL_WHEN"] = kill_at_save.when
        if kill_at_save.match:
            env["GEMFALL_KILL_MATCH"] = kill_at_save.match
    stderr_path = os.path.join(run_dir, log_name + ".stderr")
    command = [game, "--headless", "--data-dir", data_dir, "--script", script_name, "--adverts", "instant", "--log"]
    start = time.monotonic()
    killed = timed_out = False
    with open(stderr_path, "wb") as stderr:
        process = subprocess.Popen(command, cwd=run_dir, env=env, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=stderr)
        try:
            if kill_after is not None:
                try:
                    process.wait(timeout=kill_after)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
                    killed = True
            if not killed:
                try:
                    process.wait(timeout=max(0.0, timeout - (time.monotonic() - start)))
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
                    timed_out = True
        finally:
            if process.poll() is None:
                process.kill()
                process.wait()
    wall = time.monotonic() - start
    if kill_at_save and process.returncode == -signal.SIGKILL and not timed_out:
        killed = True
    with open(stderr_path, encoding="utf-8", errors="replace") as f:
        text = f.read()
    return RunResult(process.returncode, killed, timed_out, wall, read_save_log(log_path), text)
