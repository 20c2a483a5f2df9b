"""The saves one run of the game made, as kill_at_save.c logs them.

Each save is an "intent N TEXT" line written before its rename (TEXT is the
whole new prefs.json on one line) and a "landed N" (or "failed N ERRNO") line
after it. A run killed between the two leaves an intent whose save may or
may not be on the disk; a run killed while writing the log may leave a torn
last line, which cannot belong to a rename that happened (the rename waits
for the line).
"""

import json
import os
from dataclasses import dataclass
from typing import Optional


@dataclass
class Save:
    number: int
    text: str
    # True: renamed onto prefs.json; False: the rename failed; None: no word (killed in between).
    landed: Optional[bool] = None

    def store(self):
        return json.loads(self.text)

    def key(self):
        """The part of the record after the score and the board, as it stands in the file's text.

        Saves of one stretch of play (taps on one board) share it; a save that
        changes state, revives, stars or items starts a new one. The shim
        counts the saves holding it to find the same save in another run,
        whose board takes another number of taps.
        """
        start = self.text.find('\\"reviveCount\\"')
        end = self.text.find('}"', start)
        return self.text[start:end] if start >= 0 and end > start else ""


def read_save_log(path):
    saves = {}
    order = []
    if not os.path.exists(path):
        return []
    with open(path, encoding="utf-8", errors="replace") as f:
        lines = f.read().split("\n")
    for raw in lines:
        if not raw:
            continue
        kind, _, rest = raw.partition(" ")
        number_text, _, text = rest.partition(" ")
        if not number_text.isdigit():
            continue  # a torn line
        number = int(number_text)
        if kind == "intent":
            try:
                json.loads(text)
            except ValueError:
                continue  # torn: its rename never ran
            saves[number] = Save(number, text)
            order.append(number)
        elif kind == "landed" and number in saves:
            saves[number].landed = True
        elif kind == "failed" and number in saves:
            saves[number].landed = False
    return [saves[n] for n in order]


def landed(saves):
    return [s for s in saves if s.landed]


def unconfirmed(saves):
    """The save a kill may have caught between its rename and its "landed" line, if any."""
    if saves and saves[-1].landed is None:
        return saves[-1]
    return None
