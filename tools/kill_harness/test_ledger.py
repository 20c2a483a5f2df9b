"""The ledger classifies chains of saves as the game's rules of money say."""

import sys
import unittest

sys.dont_write_bytecode = True

from ledger import check_chain
from record import AWARD, IN_GAME, NONE, REVIVE, full_record


def rec(state, stars, revives=0, level=200, items=(1, 1, 1)):
    return full_record(state=state, starNum=stars, reviveCount=revives, gameLevel=level,
                       brushNum=items[0], hammerNum=items[1], refreshNum=items[2])


def kinds(findings):
    return sorted((f.kind, f.happened) for f in findings)


WINDOW, HAPPENED = False, True

# (name, chain of records, findings as (kind, happened))
CASES = [
    # Revives.
    ("a free revive", [rec(REVIVE, 12, 0), rec(IN_GAME, 12, 1)], []),
    ("a paid revive in one save", [rec(REVIVE, 12, 1), rec(IN_GAME, 2, 2)], []),
    ("the third revive costs 12", [rec(REVIVE, 12, 2), rec(IN_GAME, 0, 3)], []),
    ("a paid revive charged before its state",
     [rec(REVIVE, 12, 1), rec(REVIVE, 2, 1), rec(IN_GAME, 2, 2)], [("paid twice", WINDOW)]),
    ("charged, killed, and charged again after the restart",
     [rec(REVIVE, 30, 1), rec(REVIVE, 20, 1), rec(REVIVE, 10, 1), rec(IN_GAME, 10, 2)],
     [("paid twice", HAPPENED)]),
    ("charged, killed, the video watched and charged again",
     [rec(REVIVE, 12, 1), rec(REVIVE, 2, 1), rec(REVIVE, 12, 1), rec(REVIVE, 2, 1), rec(IN_GAME, 2, 2)],
     [("paid twice", HAPPENED), ("paid twice", WINDOW)]),
    ("a free revive that took stars", [rec(REVIVE, 12, 0), rec(IN_GAME, 2, 1)], [("lost", HAPPENED)]),
    ("a paid revive that took none", [rec(REVIVE, 12, 1), rec(IN_GAME, 12, 2)], [("unpaid", HAPPENED)]),
    ("the price taken wrong", [rec(REVIVE, 20, 2), rec(IN_GAME, 10, 3)], [("unpaid", HAPPENED)]),
    ("the stars for a video stay in REVIVE", [rec(REVIVE, 0, 1), rec(REVIVE, 10, 1), rec(IN_GAME, 0, 2)], []),
    ("the video paid twice its stars", [rec(REVIVE, 0, 1), rec(REVIVE, 20, 1)], [("granted twice", HAPPENED)]),
    # Awards.
    ("an award taken in one save", [rec(AWARD, 0, level=5), rec(IN_GAME, 3, level=6)], []),
    ("an award doubled in one save",
     [rec(AWARD, 0, level=5), rec(IN_GAME, 21, level=6, items=(1, 2, 1))], []),
    ("an award granted before its level",
     [rec(AWARD, 0, level=5), rec(AWARD, 3, level=5), rec(IN_GAME, 3, level=6)], [("granted twice", WINDOW)]),
    ("a double granted over three saves",
     [rec(AWARD, 0, level=6), rec(AWARD, 6, level=6), rec(AWARD, 21, level=6),
      rec(IN_GAME, 21, level=7, items=(1, 1, 2))], [("granted twice", WINDOW)]),
    ("granted, killed and granted again after the restart",
     [rec(AWARD, 0, level=5), rec(AWARD, 3, level=5), rec(AWARD, 6, level=5), rec(IN_GAME, 6, level=6)],
     [("granted twice", HAPPENED)]),
    ("a double without its item", [rec(AWARD, 0, level=5), rec(IN_GAME, 21, level=6)], [("lost", HAPPENED)]),
    # The end of a game.
    ("a give-up paid in its save, then the double",
     [rec(REVIVE, 4, 2, level=150), rec(NONE, 154, 2, level=150), rec(NONE, 304, 2, level=150)], []),
    ("a give-up saved before its grant",
     [rec(REVIVE, 4, 2, level=150), rec(NONE, 4, 2, level=150), rec(NONE, 154, 2, level=150),
      rec(NONE, 304, 2, level=150)], [("lost", WINDOW)]),
    ("a give-up killed before its grant", [rec(REVIVE, 4, 2, level=150), rec(NONE, 4, 2, level=150)],
     [("lost", HAPPENED)]),
    ("the end panel's double twice",
     [rec(REVIVE, 4, 2, level=150), rec(NONE, 154, 2, level=150), rec(NONE, 304, 2, level=150),
      rec(NONE, 454, 2, level=150)], [("granted twice", HAPPENED)]),
    # Everything else leaves stars and items alone.
    ("stars in the middle of play", [rec(IN_GAME, 12), rec(IN_GAME, 20)], [("granted twice", HAPPENED)]),
    # Items in play: bought for 8 stars in one save, used one at a time.
    ("a brush bought, then used", [rec(IN_GAME, 12), rec(IN_GAME, 4, items=(2, 1, 1)), rec(IN_GAME, 4)], []),
    ("the video offer's two items", [rec(IN_GAME, 12), rec(IN_GAME, 12, items=(2, 1, 2))], []),
    ("an item bought without its price", [rec(IN_GAME, 12), rec(IN_GAME, 12, items=(1, 2, 1))],
     [("granted twice", HAPPENED)]),
    # A stop between the two saves would keep the stars and lose the item.
    ("the price taken before its item", [rec(IN_GAME, 12), rec(IN_GAME, 4), rec(IN_GAME, 4, items=(1, 1, 2))],
     [("lost", WINDOW)]),
    ("two items gone in one save", [rec(IN_GAME, 12), rec(IN_GAME, 12, items=(0, 0, 1))],
     [("paid twice", HAPPENED)]),
    ("an item bought while no game is played", [rec(NONE, 12), rec(NONE, 4, items=(2, 1, 1))],
     [("lost", HAPPENED)]),
    ("stars at a loss", [rec(IN_GAME, 12), rec(REVIVE, 2)], [("lost", HAPPENED)]),
    ("a revive that did not count itself", [rec(REVIVE, 12, 1), rec(IN_GAME, 12, 1)], [("flow", HAPPENED)]),
]


class LedgerTest(unittest.TestCase):
    def test_chains(self):
        for name, chain, expected in CASES:
            with self.subTest(name):
                self.assertEqual(kinds(check_chain(chain)), sorted(expected))

    def test_a_split_names_both_of_its_saves(self):
        findings = check_chain([rec(IN_GAME, 12, 1), rec(REVIVE, 12, 1), rec(REVIVE, 2, 1), rec(IN_GAME, 2, 2)])
        self.assertEqual([[t.index for t in f.transitions] for f in findings], [[2, 3]])


if __name__ == "__main__":
    unittest.main()
