"""The ledger: stars and items change only in the save of the change of state that pays for them.

The game's rules of money (src/ui/UIPanelFail.cpp, UIPanelAward.cpp,
UIPanelEnd.cpp, ItemInGame.cpp, src/play/GameLogic.cpp, GameItem.cpp):

- a revive (fail panel, REVIVE -> IN_GAME with reviveCount + 1) is free at
  reviveCount 0 and costs 10 + 2 x reviveCount - 2 stars after that;
- the fail panel's video pays 10 stars, the state stays REVIVE;
- a level award (AWARD -> IN_GAME with gameLevel + 1) pays 3 stars (take) or
  21 stars and one item (double);
- giving up (REVIVE -> NONE) pays gameLevel stars (the end panel's grant),
  and the end panel's double gameLevel once more, the state staying NONE;
- in play (IN_GAME, same level) an item is bought for 8 stars, or used, or
  the floating video offer grants one each of two different items;
- every other change of state leaves stars and items as they are.

Each transition between two consecutive saves is matched with the legal move
that explains it best; what the move leaves unexplained is its residual.
Consecutive transitions with a residual form one finding:

- residuals that cancel out are a split save: the payment and its change of
  state landed in two saves, and a stop between them pays twice, grants
  twice, loses the grant or skips the price ("window": no harm yet);
- residuals that do not cancel are harm done ("happened"), as when a game
  killed inside such a window was restarted and paid again.
"""

from dataclasses import dataclass, field
from typing import List, Optional, Tuple

from record import AWARD, IN_GAME, ITEMS, NONE, REVIVE, STATE_NAMES, describe, value

REVIVE_BASE_PRICE = 10  # UIPanelFail: baseGold
VIDEO_STARS = 10  # UIPanelFail::VIDEO_STAR_NUM
AWARD_STARS = 3  # UIPanelAward: awardStarNum
AWARD_EXTRA_STARS = 15  # UIPanelAward: extraAwardStarNum
AWARD_EXTRA_ITEM = 1  # UIPanelAward: extraRandomItemNum
ITEM_PRICE = 8  # Define::ITEM_COST

KINDS = ("paid twice", "granted twice", "lost", "unpaid", "flow")

ZERO = (0,) * (1 + len(ITEMS))


def revive_price(revive_count):
    return 0 if revive_count == 0 else REVIVE_BASE_PRICE + 2 * revive_count - 2


def money(record):
    """Stars, then each item."""
    return (value(record, "starNum"),) + tuple(value(record, item) for item in ITEMS)


def _sub(a, b):
    return tuple(x - y for x, y in zip(a, b))


def _add(a, b):
    return tuple(x + y for x, y in zip(a, b))


def _stars(n):
    return (n,) + (0,) * len(ITEMS)


def _item(index, n):
    delta = [0] * (1 + len(ITEMS))
    delta[1 + index] = n
    return tuple(delta)


def _sign(delta):
    """Stars decide; with the stars even, the items."""
    total = delta[0] if delta[0] != 0 else sum(delta[1:])
    return (total > 0) - (total < 0)


@dataclass
class Move:
    name: str
    delta: Tuple[int, ...]


@dataclass
class Transition:
    index: int  # the later save's place in the chain (0 is the first record)
    before: dict
    after: dict
    move: Move
    residual: Tuple[int, ...]
    state_changed: bool

    def line(self):
        actual = _sub(money(self.after), money(self.before))
        return (f"#{self.index - 1} {describe(self.before)} -> #{self.index} {describe(self.after)}: "
                f"{_format(actual)} changed; as {self.move.name}: {_format(self.move.delta)}")


@dataclass
class Finding:
    kind: str
    happened: bool  # False: a split save that evened out (a window for a stop)
    transitions: List[Transition] = field(default_factory=list)
    note: str = ""

    def signature(self):
        """What the finding is, without the numbers that differ between runs of one scenario."""
        steps = []
        for t in self.transitions:
            delta = _sub(money(t.after), money(t.before))
            # Which item an award's double draws is chance: the items count as one.
            steps.append(f"{STATE_NAMES.get(value(t.before, 'state'))}->{STATE_NAMES.get(value(t.after, 'state'))}"
                         f" {_format((delta[0], sum(delta[1:])), ('items',))}")
        return f"{self.kind} ({'happened' if self.happened else 'window'}): " + "; ".join(steps)


def _distance(residual):
    """How far a move is from what changed; an item weighs its price in stars."""
    return abs(residual[0]) + ITEM_PRICE * sum(abs(n) for n in residual[1:])


def _price_due(record):
    """The stars the record's state asks for (a paid revive on the fail panel), or 0."""
    if value(record, "state") == REVIVE:
        return revive_price(value(record, "reviveCount"))
    return 0


def _format(delta, item_names=ITEMS):
    parts = []
    if delta[0]:
        parts.append(f"{delta[0]:+d} stars")
    for name, n in zip(item_names, delta[1:]):
        if n:
            parts.append(f"{n:+d} {name}")
    return ", ".join(parts) if parts else "nothing"


def _state_changed(a, b):
    return any(value(a, f) != value(b, f) for f in ("state", "gameLevel", "reviveCount"))


class Ledger:
    """Walks one chain of saves; `findings` holds what it found."""

    def __init__(self):
        self.findings: List[Finding] = []
        self._group: List[Transition] = []
        self._end_double_open = False  # a give-up happened; the end panel's double may follow once
        self._index = 0
        self._last: Optional[dict] = None

    # --- the moves each transition may be ---

    def _moves(self, a, b):
        sa, sb = value(a, "state"), value(b, "state")
        level_a, level_b = value(a, "gameLevel"), value(b, "gameLevel")
        revives_a, revives_b = value(a, "reviveCount"), value(b, "reviveCount")
        same_level = level_a == level_b
        none = Move("no payment", ZERO)
        if sa == REVIVE and sb == IN_GAME and same_level and revives_b == revives_a + 1:
            price = revive_price(revives_a)
            return [Move("a paid revive" if price else "a free revive", _stars(-price))]
        if sa == AWARD and sb == IN_GAME and level_b == level_a + 1:
            double = _stars(2 * AWARD_STARS + AWARD_EXTRA_STARS)
            return [Move("the award taken", _stars(AWARD_STARS))] + [
                Move(f"the award doubled with {item}", _add(double, _item(i, AWARD_EXTRA_ITEM)))
                for i, item in enumerate(ITEMS)]
        if sa == REVIVE and sb == NONE and same_level:
            return [Move("giving up (the end panel's grant)", _stars(level_a))]
        if sa == REVIVE and sb == REVIVE and same_level and revives_a == revives_b:
            return [none, Move("the stars-for-a-video offer", _stars(VIDEO_STARS))]
        if sa == NONE and sb == NONE and self._end_double_open:
            return [none, Move("the end panel's double", _stars(level_a))]
        if sa == IN_GAME and sb == IN_GAME and same_level:
            return [none] + self._item_moves()
        return [none]

    @staticmethod
    def _item_moves():
        # In play an item is bought (UserData::BuyItem: the item and its price in
        # one save) or used (one fewer, saved by the item's flow).
        moves = []
        for i, item in enumerate(ITEMS):
            moves.append(Move(f"a {item} bought", _add(_stars(-ITEM_PRICE), _item(i, 1))))
            moves.append(Move(f"a {item} used", _item(i, -1)))
        # The floating video offer of some levels: one each of two different items.
        for i in range(len(ITEMS)):
            for j in range(i + 1, len(ITEMS)):
                moves.append(Move(f"the video offer's {ITEMS[i]} and {ITEMS[j]}", _add(_item(i, 1), _item(j, 1))))
        return moves

    def _flow_note(self, a, b):
        """A change of state the game's flow has no path for, or ''."""
        sa, sb = value(a, "state"), value(b, "state")
        level_a, level_b = value(a, "gameLevel"), value(b, "gameLevel")
        revives_a, revives_b = value(a, "reviveCount"), value(b, "reviveCount")
        if sa == REVIVE and sb == IN_GAME and revives_b != revives_a + 1:
            return "a revive that did not count itself"
        if sa == AWARD and sb == IN_GAME and level_b != level_a + 1:
            return "an award collected without the next level"
        if sa == AWARD and sb in (REVIVE, NONE):
            return "a passed level that ended as lost"
        if sa != NONE and sb != NONE and level_b not in (level_a, level_a + 1):
            return f"the level went from {level_a} to {level_b}"
        return ""

    # --- walking the chain ---

    def add(self, record):
        if self._last is not None:
            self._step(self._last, record)
        self._last = record
        self._index += 1

    def finish(self):
        self._close_group()
        return self.findings

    def _choose(self, candidates, actual, changed):
        open_sum = None
        late_open = False
        if self._group:
            open_sum = ZERO
            for t in self._group:
                open_sum = _add(open_sum, t.residual)
            late_open = self._group[0].state_changed

        def closes(move):
            return open_sum is not None and _add(open_sum, _sub(actual, move.delta)) == ZERO

        # A payment that came early is settled by the change of state it paid
        # for; one that came late, by the next save carrying just that amount.
        if open_sum is not None and (changed != late_open):
            for move in candidates:
                if closes(move):
                    return move
        for move in candidates:
            if _sub(actual, move.delta) == ZERO:
                return move
        if actual[1:] != ZERO[1:]:
            # Items moved: the move that moves them (an award's double draws one).
            matching = [m for m in candidates if m.delta[1:] == actual[1:]]
            if matching:
                return min(matching, key=lambda m: abs(actual[0] - m.delta[0]))
        return min(candidates, key=lambda m: _distance(_sub(actual, m.delta)))

    def _step(self, a, b):
        changed = _state_changed(a, b)
        actual = _sub(money(b), money(a))
        move = self._choose(self._moves(a, b), actual, changed)
        if move.name == "the end panel's double":
            self._end_double_open = False
        if value(a, "state") == REVIVE and value(b, "state") == NONE:
            self._end_double_open = True
        elif value(b, "state") != NONE:
            self._end_double_open = False
        t = Transition(self._index, a, b, move, _sub(actual, move.delta), changed)
        note = self._flow_note(a, b)
        if note:
            self.findings.append(Finding("flow", True, [t], note))
        if t.residual == ZERO:
            self._close_group()
        else:
            self._group.append(t)

    def _close_group(self):
        if not self._group:
            return
        group, self._group = self._group, []
        net = ZERO
        for t in group:
            net = _add(net, t.residual)
        self.findings.append(Finding(_kind(group, net), net != ZERO, group))


def _kind(group, net):
    """A debit taken before the change of state it pays for, with a price due, pays twice once the
    change is offered again; one with no price due is lost, as is a grant missing from its change of
    state; any gain not paid for is granted twice; a price missing from its change of state is unpaid."""
    first = group[0]
    early = not first.state_changed
    early_charge = early and _sign(first.residual) < 0 and _price_due(first.before) > 0
    if net == ZERO:
        if early:
            if _sign(first.residual) > 0:
                return "granted twice"
            return "paid twice" if early_charge else "lost"
        return "lost" if _sign(first.residual) < 0 else "unpaid"
    if _sign(net) < 0:
        charged = early_charge or any(_sign(t.move.delta) < 0 for t in group)
        return "paid twice" if charged else "lost"
    granted = (early and _sign(first.residual) > 0) or any(_sign(t.move.delta) > 0 for t in group)
    return "granted twice" if granted else "unpaid"


def check_chain(records):
    """The findings of one chain of records, oldest first."""
    ledger = Ledger()
    for record in records:
        ledger.add(record)
    return ledger.finish()
