"""The shim's log reads back as the saves that landed, the one a kill caught, and none that was torn."""

import os
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True

from record import IN_GAME, REVIVE, full_record, store_text
from save_log import landed, read_save_log, unconfirmed


def one_line(record):
    return store_text(record).replace("\n", " ")


class SaveLogTest(unittest.TestCase):
    def read(self, text):
        with tempfile.TemporaryDirectory() as d:
            path = os.path.join(d, "saves.log")
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
            return read_save_log(path)

    def test_landed_caught_and_torn(self):
        a = one_line(full_record(state=IN_GAME, starNum=12))
        b = one_line(full_record(state=REVIVE, starNum=12))
        cases = [
            # (name, log, numbers landed, number caught by a kill or None)
            ("two landed", f"intent 1 {a}\nlanded 1\nintent 2 {b}\nlanded 2\n", [1, 2], None),
            ("killed before the second rename", f"intent 1 {a}\nlanded 1\nintent 2 {b}\n", [1], 2),
            ("killed writing the second intent", f"intent 1 {a}\nlanded 1\nintent 2 {b[:40]}", [1], None),
            ("a rename that failed", f"intent 1 {a}\nfailed 1 28\n", [], None),
            ("an empty log", "", [], None),
        ]
        for name, log, numbers, caught in cases:
            with self.subTest(name):
                saves = self.read(log)
                self.assertEqual([s.number for s in landed(saves)], numbers)
                pending = unconfirmed(saves)
                self.assertEqual(pending.number if pending else None, caught)

    def test_the_key_leaves_out_score_and_board_and_keeps_the_money(self):
        def key(**fields):
            return self.read(f"intent 1 {one_line(full_record(**fields))}\n")[0].key()

        board = [{"type": 2, "slotCoord": {"x": 0, "y": 0}}]
        base = key(state=IN_GAME, starNum=12, score=100)
        self.assertTrue(base)
        self.assertEqual(key(state=IN_GAME, starNum=12, score=900, slotsInfo=board), base)
        for changed in ({"starNum": 2}, {"state": REVIVE}, {"reviveCount": 1}, {"hammerNum": 2}):
            with self.subTest(changed):
                self.assertNotEqual(key(**dict({"state": IN_GAME, "starNum": 12, "score": 100}, **changed)), base)


if __name__ == "__main__":
    unittest.main()
