#!/usr/bin/env python3
"""Writes the design-data fixture set of the game menu tests:
    menus_design_data.py OUT_DIR
The set is the fixture writer's own (tools/designdata) with 400 strings per sheet (the menus
use ids up to sheet 8 index 59 and sheet 2 index 325), English texts for the ids the screens
show, and the first item rows designed as a small shop:
    0 Sword (main hand)      1 Potion (type 12)       2 Gem (valuable)
    3 Helm (head)            4 Great axe (main hand, needs strength 90)
    5 Ring (either ring slot)
and the character rows: row 1 (the combine rules) lets play change the stats and points, row 2
(KnightPlayerBase) is the test hero with the values of PLAYER (whole numbers, stored 8.8).
Text ids: sheet in bits 12-15, entry in bits 0-11.
"""
import os
import sys

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "..", "..", "tools", "designdata"))
from write_design_data import Writer  # noqa: E402
from schema import PACKS  # noqa: E402

STRINGS = 400


def sid(n):
    return (n >> 12, n & 0xFFF)


TEXTS = {
    (1, 0): "Sword", (1, 1): "Potion", (1, 2): "Gem", (1, 3): "Helm", (1, 4): "Great axe", (1, 5): "Ring",
    sid(8345): "Buy", sid(8349): "Sell",
    sid(24927): "Potions and valuables", sid(24928): "Potions ^d of ^d",
}
for c, name in enumerate(["Torso", "Main hand", "Off hand", "Feet", "Hands", "Ring", "Ring", "Waist", "Head",
                          "Valuables"]):
    TEXTS[sid(8508 + c)] = name
for page in range(7):
    TEXTS[sid(32821 + page)] = "Welcome page %d" % (page + 1)
for page in range(2):
    TEXTS[sid(32796 + page)] = "Points page %d" % (page + 1)
for page in range(3):
    TEXTS[sid(32817 + page)] = "Faery page %d" % (page + 1)
for page in range(6):
    TEXTS[sid(32811 + page)] = "Inventory page %d" % (page + 1)
TEXTS.update({sid(8358): "Locked", sid(8359): "Equip", sid(8360): "Unequip", sid(8506): "Potions: ^d",
              sid(8507): "Empty"})

ITEM = {"qualifierStringId": -1, "audioVisualRow": -1, "skinModuleName": "", "requiredLevel": 0,
        "requiredStrength": 0, "requiredDexterity": 0, "requiredEndurance": 0, "requiredEnergy": 0,
        "weaponFamily": 0, "statValue1": 0, "statValue2": 0}
SHOP = [("Sword", 0, 1), ("Potion", 12, -1), ("Gem", 9, -1), ("Helm", 5, 8), ("Great axe", 0, 1), ("Ring", 7, -2)]
DESIGNED = {"ItemTable": {"*": {}}}
for row, (_, kind, slot) in enumerate(SHOP):
    DESIGNED["ItemTable"][row] = dict(ITEM, nameStringId=(1 << 12) | row, itemType=kind, equipSlot=slot)
DESIGNED["ItemTable"][4]["requiredStrength"] = 90

SUM_AND_SAVED = 6
PLAYER = {"Level": 2, "Stat_Points": 3, "Skill_Points": 0, "Stat_Strength": 10, "Stat_Dexterity": 4,
          "Stat_Endurance": 5, "Stat_Energy": 6, "KillCount": 1500, "Rating_Dodge": 25, "Rating_Block": 1000,
          "Rating_Defense": 1001, "Physical_Armor": 999}
DESIGNED["CharacterTable"] = {
    1: {"properties": {p: SUM_AND_SAVED for p in ("Stat_Points", "Skill_Points", "Stat_Strength", "Stat_Dexterity",
                                                  "Stat_Endurance", "Stat_Energy")}},
    2: {"properties": {p: v * 256 for p, v in PLAYER.items()}},
}


class MenusWriter(Writer):
    def __init__(self):
        super().__init__("test", 1, DESIGNED)
        self.strings = STRINGS

    def sheet_text(self, pack, sheet, i):
        if PACKS[pack] == "en" and (sheet, i) in TEXTS:
            return TEXTS[(sheet, i)]
        return super().sheet_text(pack, sheet, i)


def main():
    MenusWriter().write(sys.argv[1])


if __name__ == "__main__":
    main()
