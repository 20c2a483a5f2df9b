"""The player's record as the game stores it.

prefs.json is a JSON object whose member "userData" is a string holding the
record's compact JSON (src/services/UserData.cpp, ToJson).
"""

import json

# src/common/Types.h, UserState.
NONE, IN_GAME, AWARD, REVIVE, GUIDE = 0, 1, 2, 3, 4
STATE_NAMES = {NONE: "NONE", IN_GAME: "IN_GAME", AWARD: "AWARD", REVIVE: "REVIVE", GUIDE: "GUIDE"}

# The items a record counts, beside the stars.
ITEMS = ("brushNum", "hammerNum", "refreshNum")

# A record as UserData's defaults make it, in ToJson's order: a prepared save
# written whole makes the chain of saves start from exactly what the game
# reads, not from defaults filled in behind the harness's back.
_DEFAULTS = {
    "highestScore": 0,
    "score": 0,
    "gameLevel": 0,
    "slotsInfo": [],
    "startScore": 0,
    "reviveCount": 0,
    "isReviveMode": False,
    "state": NONE,
    "soundEffects": True,
    "music": True,
    "signInCount": 0,
    "lastSignInTime": 0,
    "starNum": 0,
    "brushNum": 1,
    "hammerNum": 1,
    "refreshNum": 1,
    "guideStep": 0,
}


class RecordError(Exception):
    """A store or record that does not read; the message names the file and the part."""


def full_record(**fields):
    unknown = set(fields) - set(_DEFAULTS)
    if unknown:
        raise ValueError("no such record fields: " + ", ".join(sorted(unknown)))
    record = dict(_DEFAULTS)
    record.update(fields)
    return record


def store_text(record):
    """prefs.json's text for a record, as the key-value store would hold it."""
    return json.dumps({"userData": json.dumps(record, separators=(",", ":"))}, indent=2) + "\n"


def parse_store(text, where):
    """The store's object and the record it holds; RecordError when either does not read."""
    try:
        store = json.loads(text)
    except ValueError as e:
        raise RecordError(f"{where}: not JSON ({e})") from None
    if not isinstance(store, dict):
        raise RecordError(f"{where}: expected a JSON object, got {type(store).__name__}")
    if "userData" not in store:
        raise RecordError(f"{where}: no \"userData\" member")
    text = store["userData"]
    if not isinstance(text, str):
        raise RecordError(f"{where}: \"userData\" is {type(text).__name__}, not a string")
    try:
        record = json.loads(text)
    except ValueError as e:
        raise RecordError(f"{where}: \"userData\" is not JSON ({e})") from None
    if not isinstance(record, dict):
        raise RecordError(f"{where}: \"userData\" holds {type(record).__name__}, not an object")
    for field in ("state", "gameLevel", "reviveCount", "starNum") + ITEMS:
        if not isinstance(record.get(field, 0), int) or isinstance(record.get(field, 0), bool):
            raise RecordError(f"{where}: \"userData\".{field} = {record[field]!r} is not an integer")
    return store, record


def value(record, field):
    """A field as the game reads it: missing means UserData's default."""
    return record.get(field, _DEFAULTS[field])


def board_rows(record, columns, rows):
    """The saved board as a dump's game.rows: rows bottom first, each a list of colours, -1 for empty."""
    grid = [[-1] * columns for _ in range(rows)]
    for cell in value(record, "slotsInfo"):
        coord = cell.get("slotCoord", {})
        x, y = coord.get("x"), coord.get("y")
        if isinstance(x, int) and isinstance(y, int) and 0 <= x < columns and 0 <= y < rows:
            grid[y][x] = cell.get("type", -1)
    return grid


def describe(record):
    """One short line for a report: level, state, revives, stars and items."""
    state = STATE_NAMES.get(value(record, "state"), str(value(record, "state")))
    items = "/".join(str(value(record, item)) for item in ITEMS)
    return (f"level {value(record, 'gameLevel')} {state} revives {value(record, 'reviveCount')} "
            f"stars {value(record, 'starNum')} items {items}")
