#!/usr/bin/env python3
"""Writes the design-data fixture set with the English item and reward texts of the rule tests
(ItemTextTest.cpp, RewardTextTest.cpp):
    item_texts.py OUT_DIR
The set is the fixture writer's own (tools/designdata); only the entries below are replaced.
Text ids: sheet in bits 12-15, entry in bits 0-11 (sheet 1 items, 2 menu, 3 common, 4 powers,
5 dialog).
"""
import os
import sys

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "..", "tools", "designdata"))
from write_design_data import Writer  # noqa: E402
from schema import PACKS  # noqa: E402

TEXTS = {
    (1, 0): "Sword", (1, 1): "Axe[f]", (1, 2): "^d Coins[fs]", (1, 3): "Sharp#Sharpe#Sharps#Sharpes",
    (1, 4): "of Fire[a]", (1, 5): "+^d Strength",
    (2, 26): "Damage ^d-^d", (2, 130): "+^d XP", (5, 1): "+^d gold", (2, 4): "Armour ^d", (2, 10): "Block ^d",
    (3, 185): ", ",
    (5, 161): "^s^s: ^d gold",
    (4, 64): "Level ^d", (4, 65): "Strength ^d", (4, 66): "Dexterity ^d", (4, 67): "Endurance ^d",
    (4, 68): "Energy ^d", (4, 69): "Requires: ",
}


class ItemTextWriter(Writer):
    def sheet_text(self, pack, sheet, i):
        if PACKS[pack] == "en" and (sheet, i) in TEXTS:
            return TEXTS[(sheet, i)]
        return super().sheet_text(pack, sheet, i)


def main():
    ItemTextWriter("test", 1).write(sys.argv[1])


if __name__ == "__main__":
    main()
