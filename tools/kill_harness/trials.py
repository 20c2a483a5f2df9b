"""One trial: a scripted game killed (or not, for the baseline), restarted on the same data directory, checked."""

import json
import os
from dataclasses import dataclass, field
from typing import List, Optional

from game_run import KillAtSave, run_game
from ledger import Finding, check_chain
from record import (IN_GAME, STATE_NAMES, RecordError, board_rows, describe, full_record, parse_store, store_text,
                    value)
from save_log import Save, landed, unconfirmed
from scenarios import CONTINUED_DUMP, FINAL_DUMP, Scenario, plan

KINDS = ("baseline", "random", "before", "after")

# What a kill and its restart are checked for, besides the ledger.
CORRUPT = "corrupt store"
NOT_LANDED = "record not a landed save"
NOT_CONTINUED = "board not continued as saved"
UNFINISHED = "run not finished as planned"
CHECKS = (CORRUPT, NOT_LANDED, NOT_CONTINUED, UNFINISHED)


@dataclass
class Trial:
    number: int
    scenario: Scenario
    kind: str
    kill: Optional[KillAtSave] = None  # before / after: where the shim kills
    delay: Optional[float] = None  # random: seconds from the start to the SIGKILL
    target: str = ""  # which save, in words

    def title(self):
        where = f" {self.target}" if self.target else ""
        return f"#{self.number} {self.kind}{where} [{self.scenario.name}]"


@dataclass
class Problem:
    check: str
    message: str


@dataclass
class TrialResult:
    trial: Trial
    directory: str
    killed: bool = False
    restarted: bool = False
    wall: float = 0.0  # the first run's
    saves: List[Save] = field(default_factory=list)  # the first run's
    problems: List[Problem] = field(default_factory=list)
    findings: List[Finding] = field(default_factory=list)

    def failed(self):
        return bool(self.problems or self.findings)


@dataclass
class Setup:
    game: str
    shim: str
    run_timeout: float


def _records(result, saves):
    """The records the saves hold; one that does not read is a corrupt store, as written."""
    records = []
    for save in saves:
        try:
            records.append(parse_store(save.text, f"save {save.number} as written")[1])
        except RecordError as e:
            result.problems.append(Problem(CORRUPT, str(e)))
    return records


def _read_store(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return parse_store(f.read(), path)


def _read_dump(path):
    try:
        with open(path, encoding="utf-8") as f:
            return json.load(f)
    except (OSError, ValueError):
        return None


def _check_finished(result, run, p, run_dir, what):
    if run.timed_out:
        result.problems.append(Problem(UNFINISHED, f"{what} did not end within its time:\n{run.stderr_tail()}"))
        return
    if run.returncode != 0:
        result.problems.append(Problem(UNFINISHED, f"{what} exited with {run.returncode}:\n{run.stderr_tail()}"))
        return
    final = _read_dump(os.path.join(run_dir, FINAL_DUMP))
    if final is None:
        result.problems.append(Problem(UNFINISHED, f"{what} wrote no {FINAL_DUMP}"))
        return
    state = final.get("player", {}).get("state")
    level = final.get("game", {}).get("level")
    if state != STATE_NAMES[p.final_state] or (p.final_level is not None and level != p.final_level):
        result.problems.append(Problem(
            UNFINISHED, f"{what} ended in {state} at level {level}, planned {p.describe_end()}"))


def _check_store_after_restart(result, run, data_dir):
    if "damaged" in run.stderr.lower():
        lines = [line for line in run.stderr.split("\n") if "damaged" in line.lower()]
        result.problems.append(Problem(CORRUPT, "the restarted game warned: " + lines[0][:300]))
    left = sorted(n for n in os.listdir(data_dir) if n.startswith("prefs.json.tmp-"))
    if left:
        result.problems.append(Problem(CORRUPT, "left after the restart: " + ", ".join(left)))
    try:
        _read_store(os.path.join(data_dir, "prefs.json"))
    except (OSError, RecordError) as e:
        result.problems.append(Problem(CORRUPT, f"after the restart: {e}"))


def _check_continued(result, record, run_dir):
    """The continued board, level and score are the saved ones (a saved IN_GAME record with a board)."""
    if value(record, "state") != IN_GAME or not value(record, "slotsInfo"):
        return
    dump = _read_dump(os.path.join(run_dir, CONTINUED_DUMP))
    game = (dump or {}).get("game")
    if not game or "rows" not in game:
        result.problems.append(Problem(NOT_CONTINUED, f"no board in {CONTINUED_DUMP} after continuing"))
        return
    rows = game["rows"]
    columns = game.get("columns", len(rows[0]) if rows else 0)
    saved = board_rows(record, columns, len(rows))
    wrong = [f"({x},{y}) {saved[y][x]} shown as {rows[y][x]}"
             for y in range(len(rows)) for x in range(min(columns, len(rows[y]))) if rows[y][x] != saved[y][x]]
    if wrong:
        result.problems.append(Problem(NOT_CONTINUED, f"{len(wrong)} slots differ from the save: "
                                       + "; ".join(wrong[:5])))
    for field_name, shown in (("gameLevel", game.get("level")), ("score", game.get("score"))):
        if shown != value(record, field_name):
            result.problems.append(Problem(NOT_CONTINUED, f"{field_name} {value(record, field_name)} saved, "
                                           f"{shown} shown after continuing"))


def _expected_on_disk(trial, saves, start_text):
    """The saves the disk may hold after the kill: (text, records of the chain up to it) pairs."""
    done = landed(saves)
    last = done[-1].text if done else start_text
    options = [(last, done)]
    if trial.kind == "random":
        pending = unconfirmed(saves)
        if pending is not None:
            options.append((pending.text, done + [pending]))
    return options


def run_trial(setup, trial, directory):
    data_dir = os.path.join(directory, "data")
    os.makedirs(data_dir, exist_ok=True)
    scenario = trial.scenario
    start_text = store_text(scenario.start)
    with open(os.path.join(data_dir, "prefs.json"), "w", encoding="utf-8") as f:
        f.write(start_text)
    result = TrialResult(trial, directory)

    first_dir = os.path.join(directory, "first")
    os.makedirs(first_dir)
    first_plan = plan(scenario, scenario.start)
    with open(os.path.join(first_dir, "script.txt"), "w", encoding="utf-8") as f:
        f.write(first_plan.text())
    first = run_game(setup.game, setup.shim, first_dir, data_dir, "script.txt", "saves.log",
                     kill_at_save=trial.kill, kill_after=trial.delay, timeout=setup.run_timeout)
    result.wall, result.saves, result.killed = first.wall, first.saves, first.killed

    if not first.killed:
        # The baseline, or a run that ended before its kill: a whole game, checked as one.
        _check_finished(result, first, first_plan, first_dir, "the run")
        try:
            _read_store(os.path.join(data_dir, "prefs.json"))
        except (OSError, RecordError) as e:
            result.problems.append(Problem(CORRUPT, str(e)))
        result.findings = check_chain([scenario.start] + _records(result, landed(first.saves)))
        return result

    # The store as the kill left it.
    record = None
    chain = [scenario.start]
    try:
        store, record = _read_store(os.path.join(data_dir, "prefs.json"))
    except (OSError, RecordError) as e:
        result.problems.append(Problem(CORRUPT, f"after the kill: {e}"))
    if record is not None:
        options = _expected_on_disk(trial, first.saves, start_text)
        match = next((chain_saves for text, chain_saves in options if json.loads(text) == store), None)
        if match is None:
            last_text = options[0][0]
            result.problems.append(Problem(NOT_LANDED, f"on disk: {describe(record)}; the last landed save: "
                                           f"{describe(parse_store(last_text, 'the save')[1])}"))
            chain += _records(result, landed(first.saves)) + [record]
        else:
            chain += _records(result, match)

    # The restart, on the same data directory, plays the scenario on from the record.
    second_dir = os.path.join(directory, "second")
    os.makedirs(second_dir)
    try:
        second_plan = plan(scenario, record if record is not None else full_record())
    except ValueError as e:
        result.problems.append(Problem(UNFINISHED, f"the restart cannot go on: {e}"))
        return result
    with open(os.path.join(second_dir, "script.txt"), "w", encoding="utf-8") as f:
        f.write(second_plan.text())
    second = run_game(setup.game, setup.shim, second_dir, data_dir, "script.txt", "saves.log",
                      timeout=setup.run_timeout)
    result.restarted = True
    _check_finished(result, second, second_plan, second_dir, "the restarted game")
    _check_store_after_restart(result, second, data_dir)
    if record is not None and second_plan.continues:
        _check_continued(result, record, second_dir)
    if record is not None:
        result.findings = check_chain(chain + _records(result, landed(second.saves)))
    return result
