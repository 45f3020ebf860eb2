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
The hero's skill tree is skill-list row 1, the skill rows of SKILLS in that order; the first
quest rows have the titles and descriptions of QUESTS. Sheet 7 is named "GAMEPLAYMENUS", so
its symbols GAMEPLAYMENUS_skillNN_{name,desc,level}_warrior name the warrior skills' texts.
Text ids: sheet in bits 12-15, entry in bits 0-11.
"""
import os
import sys

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "..", "..", "tools", "designdata"))
from write_design_data import Writer  # noqa: E402
from schema import PACKS, SHEET_NAMES  # noqa: E402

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

TEXTS[sid(8491)] = "No quest in the log"
TEXTS[sid(8498)] = "Unlocked at level ^d"
for page in range(5):
    TEXTS[sid(32802 + page)] = "Skills page %d" % (page + 1)

QUESTS = [("Rising tide", "Find the lantern."), ("The ferryman's coin", "Pay the ferryman."),
          ("Lights in the marsh", "Follow the light."), ("The drowned bell", "Ring the bell.")]
QUEST_SHEET = 6
for q, (title, log) in enumerate(QUESTS):
    TEXTS[(QUEST_SHEET, 100 + q)] = title
    TEXTS[(QUEST_SHEET, 150 + q)] = log

# Skill entries of the hero: (skill row, type (3 passive), required level, name).
SKILLS = [(10, 0, 1, "Shield bash"), (11, 3, 1, "Toughness"), (12, 0, 5, "Whirlwind"), (13, 0, 2, "Taunt"),
          (14, 0, 1, "Cleave")]
EMPTY_CLASS = 5       # a class row without operations
SNS_LEVEL = 116       # the skill level in a skill's property sheet
SYMBOL_SHEET = 7
SYMBOLS = {}
for n, (_, _, _, name) in enumerate(SKILLS, 1):
    for k, (what, text) in enumerate([("name", name), ("desc", name + " described"), ("level", "Rank ^d")]):
        SYMBOLS[10 + (n - 1) * 3 + k] = ("GAMEPLAYMENUS_skill%02d_%s_warrior" % (n, what), text)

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
    2: {"properties": dict({p: v * 256 for p, v in PLAYER.items()}, SkillTree=1)},
}
DESIGNED["SkillListTable"] = {1: {"skills": [row for row, _, _, _ in SKILLS]}}
DESIGNED["SkillTable"] = {row: {"skillType": kind, "requiredLevel": level, "classRow": EMPTY_CLASS,
                                "levelClassRow": EMPTY_CLASS, "shownProperties": [SNS_LEVEL], "shapeName": ""}
                          for row, kind, level, _ in SKILLS}
DESIGNED["QuestTable"] = {q: {"nameStringId": (QUEST_SHEET << 12) | (100 + q),
                              "logStringId": (QUEST_SHEET << 12) | (150 + q)} for q in range(len(QUESTS))}
DESIGNED["StrID_Languages"] = {pack: {"sheets": [[Writer.sheet_file(pack, s), "GAMEPLAYMENUS" if s == SYMBOL_SHEET
                                                  else name] for s, name in enumerate(SHEET_NAMES)]}
                               for pack in range(len(PACKS))}


class MenusWriter(Writer):
    def __init__(self):
        super().__init__("test", 1, DESIGNED)
        self.strings = STRINGS

    def sheet_text(self, pack, sheet, i):
        if sheet == SYMBOL_SHEET and i in SYMBOLS:
            return SYMBOLS[i][0] if PACKS[pack] == "sym" else SYMBOLS[i][1]
        if PACKS[pack] == "en" and (sheet, i) in TEXTS:
            return TEXTS[(sheet, i)]
        return super().sheet_text(pack, sheet, i)


def main():
    MenusWriter().write(sys.argv[1])


if __name__ == "__main__":
    main()
