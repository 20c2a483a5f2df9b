"""Scripted games for the kill harness, and the headless script that plays one on from a record.

A scenario is a prepared save and a policy that decides each panel from the
record alone (revive while the revives are below a bound and the stars pay
for it, else the video once a panel, else give up; take or double an award
by level; take or double at the end). So the game continued after a kill
plays on "with the same scenario": the script is planned again from the
record on the disk, following the game's rules of money as they should be.

Every level is either won or lost for sure: a score far above every target
(from level 5 on the award panel opens after each level) or a level far out
of reach (level 150 or 200).
"""

from dataclasses import dataclass, field
from typing import FrozenSet, List, Optional

from ledger import AWARD_EXTRA_STARS, AWARD_STARS, VIDEO_STARS, revive_price
from record import AWARD, IN_GAME, NONE, REVIVE, STATE_NAMES, full_record, value

# Game time for each step to finish, generous: the clock is fixed-step, so
# a longer wait costs a little CPU and no flakiness.
WAIT_MENU = "wait 30"  # the menu's first frames
WAIT_BOARD = "wait 6s"  # a board enters: continue, revive, next level
WAIT_LEVEL_END = "wait 12s"  # the end-of-level run, the win clip, the panel
WAIT_VIDEO = "wait 3s"  # the fail panel's exit clip after the stars for a video
WAIT_END_PANEL = "wait 4s"
WAIT_MENU_AGAIN = "wait 10s"  # the lose clip and the way back to the menu

CONTINUED_DUMP = "continued.json"
FINAL_DUMP = "final.json"
# Decisions in one script at most: far more than any scenario takes, and a
# bound should a policy never end.
MAX_STEPS = 60


@dataclass(frozen=True)
class Scenario:
    name: str
    start: dict  # the prepared record
    wins: bool  # every level is won, or every level is lost
    last_level: int = 0  # wins: the game stops once this level's board is up
    award_doubles: FrozenSet[int] = frozenset()  # wins: the levels whose award is doubled
    max_revives: int = 0  # losses: the player gives up once reviveCount reaches it
    use_video: bool = False  # losses: the stars-for-a-video offer when a revive is too dear
    end_double: bool = False  # losses: the end panel's double, else its take
    use_items: bool = False  # wins: a refresh and a hammer on each board, bought when none is owned


SCENARIOS = [
    Scenario("lose: free, paid and video revives, end taken",
             full_record(gameLevel=200, state=IN_GAME, starNum=12),
             wins=False, max_revives=3, use_video=True, end_double=False),
    Scenario("lose: video then paid revive, end doubled",
             full_record(gameLevel=150, state=IN_GAME, reviveCount=1, isReviveMode=True, starNum=4),
             wins=False, max_revives=2, use_video=True, end_double=True),
    Scenario("win: awards taken and doubled",
             full_record(gameLevel=5, state=IN_GAME, score=10_000_000, startScore=10_000_000),
             wins=True, last_level=9, award_doubles=frozenset({6, 8})),
    Scenario("win: items bought and used on each board",
             full_record(gameLevel=5, state=IN_GAME, score=10_000_000, startScore=10_000_000, starNum=9,
                         brushNum=0, hammerNum=0, refreshNum=1),
             wins=True, last_level=8, award_doubles=frozenset({6}), use_items=True),
]

# A refresh, then a hammer on the piece the hint would show. Either item may find no stars to buy it with
# (the star tip then shows and the tap is an ordinary one): both are moves of the game, and the wins do not
# depend on the stars.
ITEM_LINES = ["tap-button OnClickRefresh", "wait-idle", "wait 1s",
              "tap-button OnClickHammer", "wait 5", "tap-hint", "wait-idle", "wait 1s"]


@dataclass
class Plan:
    lines: List[str] = field(default_factory=list)
    continues: bool = False  # the script continues a saved game and dumps CONTINUED_DUMP
    final_state: int = NONE  # the saved state the script should end in
    final_level: Optional[int] = None

    def text(self):
        return "\n".join(self.lines) + "\n"

    def describe_end(self):
        level = f" at level {self.final_level}" if self.final_level is not None else ""
        return STATE_NAMES[self.final_state] + level


def plan(scenario, record):
    """The script that plays the game in `record` to the scenario's end."""
    state = value(record, "state")
    level = value(record, "gameLevel")
    revives = value(record, "reviveCount")
    stars = value(record, "starNum")
    p = Plan(lines=[WAIT_MENU])
    if state == NONE:
        # No game to continue: the scenario's game is over.
        p.lines += [f"dump {FINAL_DUMP}", "quit"]
        p.final_state = NONE
        return p
    p.continues = True
    p.lines += ["tap-button OnClickBtnContinue", WAIT_BOARD, f"dump {CONTINUED_DUMP}"]
    video_used = False
    for _ in range(MAX_STEPS):
        if state == IN_GAME:
            if scenario.wins and level >= scenario.last_level:
                break
            if scenario.use_items:
                p.lines += ITEM_LINES
            p.lines += ["play-level", WAIT_LEVEL_END]
            if not scenario.wins:
                state, video_used = REVIVE, False
            elif (level - 1) // 3 >= 1:
                state = AWARD
            else:
                level += 1
                p.lines.append(WAIT_BOARD)
        elif state == AWARD:
            double = level in scenario.award_doubles
            p.lines += ["tap-button " + ("OnClickDouble" if double else "OnClickGet"), WAIT_BOARD]
            stars += 2 * AWARD_STARS + AWARD_EXTRA_STARS if double else AWARD_STARS
            level += 1
            state = IN_GAME
        elif state == REVIVE:
            price = revive_price(revives)
            if revives < scenario.max_revives and stars >= price:
                p.lines += ["tap-button OnClickRevive", WAIT_BOARD]
                stars -= price
                revives += 1
                state = IN_GAME
            elif revives < scenario.max_revives and scenario.use_video and price > 0 and not video_used:
                # The offer shows beside a paid revive only.
                p.lines += ["tap-button OnClickAd", WAIT_VIDEO]
                stars += VIDEO_STARS
                video_used = True
            else:
                p.lines += ["tap-button OnClickClose", WAIT_END_PANEL,
                            "tap-button " + ("OnClickDouble" if scenario.end_double else "OnClickGet"),
                            WAIT_MENU_AGAIN]
                state = NONE
                break
        else:
            raise ValueError(f"{scenario.name}: no plan for a saved state {STATE_NAMES.get(state, state)}")
    p.final_state = state
    p.final_level = level if state == IN_GAME else None
    p.lines += [f"dump {FINAL_DUMP}", "quit"]
    return p
