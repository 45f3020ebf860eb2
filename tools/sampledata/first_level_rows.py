# The designed rows of the sample data's first level, laid over the generated design tables
# (tools/designdata/write_design_data.py --rows). Read by exec: plain data only.
#
# Character values that the game reads as 24.8 fixed point are written as n * FIXED.
# Walk speeds drive the characters' bodies in physics units per second (100 game units each).
# Bodies are a navigation tile (200 units) across, so two characters' centres stay about 200
# apart: the AI's melee reach (the sum of both body radii) must pass that.
FIXED = 256

# Factions: 1 heroes, 2 monsters, 3 villagers, 4 faeries. Heroes and monsters are enemies both
# ways; villagers are friends of the heroes and neutral to the monsters; a faery is the heroes'
# friend alone (it takes the first friend it sees for its master), the monsters' enemy.
HEROES, MONSTERS, VILLAGERS, FAERIES = 1, 2, 3, 4

# AI rows: 0 hero, 1 grunt, 2 brute, 3 boss, 4 faery, 5 quest giver; every row walks at a
# speed the bodies can take and names no external script (the level has none).
AI_HERO, AI_GRUNT, AI_BRUTE, AI_BOSS, AI_FAERY, AI_GIVER, AI_WOLF = 0, 1, 2, 3, 4, 5, 6


# Sounds rows: the combat theme ("DavodiBarracksMusic", synthesised by the sample keeper), and
# effects by their synthesised kind (row % 4: blow, swing, pick-up, click): a swing for every
# attack step (also the options' preview of the effects' volume, "WeaponSwoosh1"), a blow for
# a hit, a hurt and a death, a pick-up tone for the music's preview ("PotionDrink").
COMBAT_THEME = 4
SOUND_SWING, SOUND_PREVIEW, SOUND_HURT, SOUND_DEATH, SOUND_STRIKE = 13, 14, 12, 16, 20


def ai(script, walk, attack_delay, reach, sight, flags=0, body=120.0, interaction=40.0):
    music = COMBAT_THEME if script == "__monster__" else -1
    return {"attackAnimSpeed": 1.0, "attackDelay": attack_delay, "combatBeat": -1, "combatMusic": music,
            "externalScript": "", "flags": flags,
            "interactionRange": interaction, "homeRadius": 700.0, "maxAttackRange": reach, "bodyRadius": body,
            "minAttackRange": 0.0, "behaviourScript": script, "attachedEffect": -1, "killTrophy": -1,
            "sightRadius": sight, "walkAnimSpeed": 1.0, "walkSpeed": walk}


def character(faction, ai_row, model, hp, damage, xp_value, name, level=1, loot=-1, dialogs=-1):
    """A CharacterTable row; name is the string id the display shows over the character."""
    anims = ANIM_HERO if faction == HEROES else ANIM_MONSTER
    return {"properties": {
        "Name": name, "Loot": loot, "Dialogs": dialogs, "Special_Sneak": 0,
        "AIFaction": faction, "AI": ai_row, "ModelFile": model, "AnimTable": anims, "Level": level * FIXED,
        "HP": hp * FIXED, "Max_HP": hp * FIXED, "Regen_HP": 0, "CombatRegen_HP": 0,
        "Damage_Min_Main_Hand": damage[0] * FIXED, "Damage_Max_Main_Hand": damage[1] * FIXED,
        "Damage_Min_Off_Hand": damage[0] * FIXED, "Damage_Max_Off_Hand": damage[1] * FIXED,
        "Rating_Attack": 80 * FIXED, "Rating_Defense": 10 * FIXED, "Rating_Dodge": 0, "Rating_Block": 0,
        "Rating_Critical": 5 * FIXED, "Physical_Armor": 0, "Magical_Armor": 0,
        "Value_XP": xp_value * FIXED, "RespawnTime": 0,
        "Special_Sneak_Speed": 100 * FIXED, "Scale_X": 100, "Scale_Y": 100, "Scale_Z": 100,
        # Blows leave no burn: a generated one ticked for more than a hero's health.
        "Dot_Min_Damage": 0, "Dot_Max_Damage": 0, "Dot_Duration": 0,
        # A blow does its designed damage: no generated bonuses, no elemental part (type -1),
        # a critical hit one and a half times, no leech; and it neither stuns, scares, slows,
        # pushes nor hurts-stops (a frightened or stunned hero does not answer the player's taps).
        **{"Damage_Bonus_" + kind: 0 for kind in ("Sword", "Axe", "Mace", "Dagger", "Range", "Staff", "Wand",
                                                 "TwoHand", "Stunned", "Sneaking", "Combo")},
        **{"Damage_Elemental_%s_%s_Hand" % (part, hand): value for hand in ("Main", "Off")
           for part, value in (("Min", 0), ("Max", 0), ("Type", -FIXED))},
        "Damage_Crit_Intensification": FIXED * 3 // 2, "Leech_HP": 0, "Leech_MP": 0,
        **{effect + "_Target_Chance": 0 for effect in ("Hurt", "Push", "Stun", "Fear", "Slow")}}}


# Property rule words: kept in the saved sheet (0x2) and summed with the base (0x4); kept in
# the saved sheet and added to the base alone (0x2): the level, which a sum would also take from
# the faery's row and the gear; or written straight into the total, which no new sum of the
# sheets touches (0x8): the health and mana a hero has left, which blows, spells and potions
# change between the base's maximum and nothing.
SAVED_AND_SUMMED = 0x2 | 0x4
SAVED = 0x2
DIRECT_TOTAL = 0x8
# The base sheet's value alone (0x1): the next level's threshold, which the heroes' class
# computes; no item, skill or faery sheet moves it.
BASE_ONLY = 0x1


# Skills: every hero class has the skill list of SkillListTable row 0, a blow on one enemy
# (SkillTable row 0, in the first shortcut slot from the start) and a burst around the hero
# (row 1). They work on the class row without functions (ClassTable row 5) and cost no mana.
SKILL_LIST, SKILL_BLOW, SKILL_BURST, PLAIN_CLASS = 0, 0, 1, 5
SKILL_INSTANT = 0
ATTACK_IMPACT_EFFECT = 0x200000


def skill(anim, shape, reach, shape_param):
    return {"animRow": anim, "classRow": PLAIN_CLASS, "shownProperties": [], "element": -1,
            "attackFlags": ATTACK_IMPACT_EFFECT, "usesProjectile": 0, "requiredLevel": 0,
            "levelClassRow": PLAIN_CLASS, "projectileRow": 0, "reach": reach, "shapeName": shape,
            "shapeParam": shape_param, "summonName": "", "skillType": SKILL_INSTANT}


# The hero classes: the character table rows the game knows them by, named as the class
# selection finds them.
WARRIOR_ROW, MAGE_ROW, ROGUE_ROW = 83, 94, 117
HERO_CLASSES = ((WARRIOR_ROW, "KnightPlayerBase"), (MAGE_ROW, "MagePlayerBase"), (ROGUE_ROW, "RoguePlayerBase"))
# The rest of a hero class's sheet, (warrior, mage, rogue): rows of other tables, then the
# statistics in whole numbers. Every value is written out so that the classes play alike
# wherever their rows lie in the table.
HERO_REFS = {
    "Effects": (0, 5, 0),
    "Sounds": (3, 3, 3),
    "StatAutoAssignScheme": (4, 2, 1),
    "FaeryList": (0, 3, 4),
}
HERO_STATS = {
    "ModularVisual": (34, 71, 80), "ClassString": (51, 12, 98), "KillCount": (28, 2, 43),
    "DeathCount": (80, 39, 56), "Regen_MP": (2, 57, 82), "CombatRegen_MP": (32, 64, 80),
    "Rating_Attack_Bonus_Sword": (34, 70, 43), "Rating_Attack_Bonus_Axe": (67, 21, 96),
    "Rating_Attack_Bonus_Mace": (33, 89, 90), "Rating_Attack_Bonus_Dagger": (60, 50, 15),
    "Rating_Attack_Bonus_Range": (16, 89, 74), "Rating_Attack_Bonus_Staff": (51, 49, 2),
    "Rating_Attack_Bonus_Wand": (90, 25, 61), "Rating_Attack_Bonus_Dual": (13, 63, 26),
    "Rating_Block_Bonus_Shield": (83, 33, 50), "Physical_Armor_Bonus_Shield": (69, 22, 12),
    "Resistance_Fire": (92, 92, 42), "Resistance_Water": (64, 79, 42), "Resistance_Lightning": (87, 10, 84),
    "Resistance_Earth": (74, 93, 31), "Resistance_Air": (3, 46, 100), "Damage_Block_Mitigation": (15, 69, 1),
    "Hurt_Resist_Chance": (81, 58, 23), "Push_Resist_Chance": (1, 91, 98), "Stun_Resist_Chance": (1, 10, 85),
    "Stun_Duration": (16, 9, 36), "Fear_Resist_Chance": (48, 19, 19), "Fear_Duration": (71, 85, 67),
    "Slow_Resist_Chance": (12, 7, 13), "Slow_Duration": (3, 95, 2), "Stat_Points": (99, 51, 59),
    "Stat_Strength": (55, 48, 50), "Stat_Dexterity": (76, 53, 81), "Stat_Endurance": (86, 87, 90),
    "Stat_Energy": (54, 17, 94), "Spell_Rating_Attack": (47, 76, 68),
    "Spell_Rating_Attack_Bonus_Fire": (52, 16, 89), "Spell_Rating_Attack_Bonus_Water": (51, 86, 50),
    "Spell_Rating_Attack_Bonus_Lightning": (77, 68, 0), "Spell_Rating_Attack_Bonus_Earth": (59, 69, 69),
    "Spell_Rating_Attack_Bonus_Air": (6, 9, 31), "Spell_Rating_Dodge": (12, 30, 54),
    "Spell_Rating_Critical": (60, 48, 20), "Spell_Damage_Bonus_Fire": (99, 17, 84),
    "Spell_Damage_Bonus_Water": (4, 36, 22), "Spell_Damage_Bonus_Lightning": (82, 25, 43),
    "Spell_Damage_Bonus_Earth": (90, 84, 84), "Spell_Damage_Bonus_Air": (89, 92, 30),
    "Spell_Damage_Crit_Intensification": (0, 50, 9), "SnS_Level": (5, 45, 99), "SnS_MinDamage": (75, 22, 71),
    "SnS_MaxDamage": (17, 28, 20), "SnS_Duration": (67, 38, 22), "SnS_Dot_Elemental_Type": (65, 90, 48),
    "SnS_Dot_Min_Damage": (97, 18, 74), "SnS_Dot_Max_Damage": (45, 44, 2), "SnS_Dot_Duration": (70, 62, 65),
    "SnS_Hurt_Target_Chance": (34, 68, 27), "SnS_Push_Target_Chance": (100, 37, 54),
    "SnS_Stun_Target_Chance": (72, 11, 30), "SnS_Stun_Duration": (83, 65, 5),
    "SnS_Fear_Target_Chance": (45, 38, 66), "SnS_Fear_Duration": (60, 26, 92),
    "SnS_Slow_Target_Chance": (89, 90, 24), "SnS_Slow_Duration": (31, 59, 89),
    "Potion_HP_Modifier": (79, 2, 64), "Potion_MP_Modifier": (30, 37, 88),
    "Special_Loot_Max_Potions": (13, 79, 78), "Special_Loot_Gold_Multiplier": (71, 75, 83),
    "Special_Loot_Magical_Chance": (45, 13, 68), "Special_Transmute_Efficiency": (20, 78, 9),
    "Special_Sneak_Detection": (99, 96, 50), "Menu_Average_Melee_To_Hit": (90, 32, 59),
    "Menu_Average_Spell_To_Hit": (40, 79, 15), "Menu_Melee_Damage_Reduction": (54, 7, 72),
}


# The experience a hero needs for its next level grows by the same step at every level: the
# first step is a little less than the first level's grunts and its quest give together (2 x 20
# + 250), so the quest's reward is what makes a new hero's first level-up, and the brute and
# the boss that follow (40 + 150) leave it short of the next one. The heroes' class (ClassTable
# row HERO_CLASS, a spare row that no generated row refers to) computes "Max_XP" from the level
# (property 15); the threshold is the base's alone (its rule, below).
XP_PER_LEVEL = 280
HERO_CLASS = 6
PROPERTY_LEVEL, PROPERTY_MAX_XP = 15, 23
CLASS_SCALED_BY_PROPERTY = 1


def hero(row, hero_class):
    """A hero class starts without experience, a level's step from its next one, with its
    skills, a point to spend and mana; hero_class is its place in HERO_CLASSES."""
    row["properties"].update({"XP": 0, "Max_XP": XP_PER_LEVEL * FIXED, "SkillTree": SKILL_LIST,
                              "Skill_Points": 2 * FIXED, "MP": 100 * FIXED, "Max_MP": 100 * FIXED,
                              "SnS_ManaCost": 0, "ClassID": HERO_CLASS})
    row["properties"].update({name: values[hero_class] for name, values in HERO_REFS.items()})
    row["properties"].update({name: values[hero_class] * FIXED for name, values in HERO_STATS.items()})
    return row


# Animation clips: AnimDict rows, written by first_level.py with these lengths (ms) and events.
# The melee clips raise "attack_mainhand" where the blow lands, the interaction clip "interact".
CLIPS = [("idle", 800, []), ("run", 400, []), ("attack1", 420, [(200, "attack_mainhand")]),
         ("attack2", 460, [(220, "attack_mainhand")]), ("attack3", 560, [(300, "attack_mainhand")]),
         ("hit", 300, []), ("death", 700, []), ("spawn", 400, []), ("cast", 600, []),
         ("interact", 400, [(200, "interact")]), ("block", 300, []), ("dodge", 300, [])]
CLIP = {name: row for row, (name, _, _) in enumerate(CLIPS)}

# Animation rows (AnimTable): name -> (loop count, -1 for ever; clips; play mode, 1 a combo).
ANIMATIONS = [("idle", -1, ["idle"], 0), ("walk", -1, ["run"], 0),
              ("combo", 0, ["attack1", "attack2", "attack3"], 1), ("strike", 0, ["attack1"], 0),
              ("hit", 0, ["hit"], 0), ("death", 0, ["death"], 0), ("spawn", 0, ["spawn"], 0),
              ("cast", 0, ["cast"], 0), ("interact", 0, ["interact"], 0), ("block", 0, ["block"], 0),
              ("dodge", 0, ["dodge"], 0)]
ANIM = {name: row for row, (name, _, _, _) in enumerate(ANIMATIONS)}


# The effect a step plays as it starts, attached to the character: the blows raise sparks
# (AnimatedEffectTable row 0), a cast the spell's burst (row 2); the rows are designed below.
STEP_EFFECTS = {"attack1": 0, "attack2": 0, "attack3": 0, "cast": 2}


def step(clip):
    # effectAttached, clip, cameraAnim, cameraDirectional, effect, stepKind, sound, speed, trail
    effect = STEP_EFFECTS.get(clip, -1)
    sound = SOUND_SWING if clip.startswith("attack") else -1
    return [1 if effect != -1 else 0, CLIP[clip], "", 0, effect, 0, sound, 1.0, 0]


def animation_row(loop, clips, mode):
    return {"loopCount": loop, "steps": [step(c) for c in clips], "playMode": mode}


def char_anims(attack):
    """A CharAnimTable row: every equipment case idles, walks and attacks alike."""
    row = {}
    for case in ("Unarmed", "OneHanded", "TwoHanded", "DualWield", "Staff"):
        row["attack" + case] = ANIM[attack]
        row["idle" + case] = ANIM["idle"]
        row["walk" + case] = ANIM["walk"]
    row.update({"idleSneaking": ANIM["idle"], "walkSneaking": ANIM["walk"], "extraAnimA": ANIM["idle"],
                "extraAnimB": ANIM["idle"], "classSelectPose": ANIM["idle"], "block": ANIM["block"],
                "dodge": ANIM["dodge"], "death": ANIM["death"], "deathAlt": ANIM["death"],
                "despawn": ANIM["death"], "despawnAlt": ANIM["death"], "injured": ANIM["hit"],
                "knockBack": ANIM["hit"], "knockBackAlt": ANIM["hit"], "stunned": ANIM["hit"],
                "scared": ANIM["walk"], "spawn": ANIM["spawn"], "interactions": [ANIM["interact"]],
                "casts": [ANIM["cast"]]})
    return row


ANIM_HERO, ANIM_MONSTER = 0, 1

# The gate's model: a GameObjectDict row that first_level.py writes as a sinking slab with the
# door's clips; it opens and closes with the swing sound (Sounds row 6).
DOOR_MODEL = 2
# The chest's model: GameObjectDict row 0, a box with a lid that opens (first_level.py).
CHEST_MODEL = 0

# Rows beyond the test scale's: the quest giver and the faery (CharacterTable rows 8 and 9,
# ModelDict rows 6 and 7 to 11: a faery shows the model of its row plus its master's faery
# element, 0 to 4). The hero classes lie in spare rows after them, up to row 117.
# The wolf, a four-legged monster, is CharacterTable row 10 and ModelDict row 12.
WOLF_ROW, WOLF_MODEL = 10, 12
ROWS = {"CharacterTable": 11, "ModelDict": 13, "AnimatedEffectTable": 38, "GameOptionTable": 6}
# The trophies: one row for each of the 35 the game awards (0-34; the test scale has 20), each
# naming its written name and description (sample_texts.py, TROPHY sheet entries from 300).
TROPHY_COUNT, TROPHY_TEXTS_AT = 35, 300
# The item lists' last row (LIST_ROBE) lies past the test scale's six.
SPARE = {"CharacterTable": ROGUE_ROW + 1 - ROWS["CharacterTable"], "TrophyTable": TROPHY_COUNT - 20,
         "ItemList": 1, "ClassTable": 1}

# The game options: the test scale's five ("VolumeFX", "VolumeMusic", "HUDStyle",
# "AutoOrientation", "Language") and "DPad", the on-screen movement pad, a toggle that is on
# until the player turns it off. Volumes run from 0 to 200 in steps of 20; a new player hears
# the game, gets the first display, banner messages and English where the platform names no
# language of the game's.
OPTION_VOLUME_FX, OPTION_VOLUME_MUSIC, OPTION_HUD_STYLE, OPTION_ORIENTATION, OPTION_LANGUAGE, OPTION_DPAD = range(6)
TOGGLE, SLIDER, LIST = 0, 1, 2
# The class rows carry the class names; rows 2-4, which carry them in generated tables, keep
# plain row names.
NAMES = {"GameOptionTable": {OPTION_DPAD: "DPad"},
         "CharacterTable": {**{row: "CharacterTable_%04d" % row for row in (2, 3, 4)}, **dict(HERO_CLASSES)},
         "Sounds": {SOUND_SWING: "WeaponSwoosh1", SOUND_PREVIEW: "PotionDrink"}}

# Visual effects: EffectDict rows 0-5 are particle bursts (first_level.py): hit sparks, blood,
# a spell's burst, the quest marker's glow, the pick-up glitter, a heal. The AnimatedEffectTable
# rows play them in turn; rows 29-33 are the impacts of the five elements (the spell's burst)
# and row 37 is the glitter every item pick-up plays.
FX_SPARKS, FX_BLOOD, FX_SPELL, FX_MARKER, FX_GLITTER, FX_HEAL = range(6)
FX_PICK_UP_ROW = 37


def effect_row(effect_file):
    return {"translucent": 1, "spawnPeriod": 200, "effectFile": effect_file, "noParticleWait": 0,
            "rotateWhenAttached": 0, "alwaysRotate": 0, "poolSize": 3, "followScale": 0, "selfIlluminated": 1,
            "animSpeed": 1.0, "nodeName": "fx_node_%d" % effect_file}


FX_ELEMENT_IMPACT_ROWS = range(29, 34)
EFFECT_ROWS = {row: effect_row(FX_GLITTER if row == FX_PICK_UP_ROW else
                               FX_SPELL if row in FX_ELEMENT_IMPACT_ROWS else row % 6) for row in range(38)}
GIVER_ROW, FAERY_ROW = 8, 9
# The characters' names (string ids, sample_texts.py): the class names of the menus (sheet 2),
# the speakers of the dialogues and the monsters' names (sheet 5).
NAME_WARRIOR, NAME_ROGUE, NAME_MAGE = ((2 << 12) | i for i in (16, 17, 18))
NAME_GIVER, NAME_FAERY, NAME_GRUNT, NAME_BRUTE, NAME_BOSS, NAME_WOLF = ((5 << 12) | i for i in (40, 41, 42, 43, 44, 45))

# Items: ItemTable rows 0 gold, 1 healing potion, 2 short sword, 3 iron helmet, 4 mail armour;
# the first three's drop looks are the ItemAudioVisualTable rows of the same numbers (nodes of
# "data/3D/GameObjects/itemdrops.bdae", written by first_level.py). The sword, the helmet and
# the armour show on the hero as the body modules they name.
GOLD, POTION, SWORD, HELMET, ARMOUR = 0, 1, 2, 3, 4
# The classes' clothes, rows 5-8, each worn as the module it names: the rogue starts in a hood
# and a jerkin, the mage in a pointed hat and a robe (the knight in its model's own clothes).
HOOD, JERKIN, HAT, ROBE = 5, 6, 7, 8
SLOT_TORSO, SLOT_HEAD = 0, 8
ITEM_TYPE_HELMET, ITEM_TYPE_ARMOUR = 5, 6
# The short sword is held in the main hand (equipment slots: 0 torso, 1 main hand, 2 off hand,
# ...) and strikes for 4 to 7.
SLOT_MAIN_HAND = 1
SWORD_DAMAGE = (4, 7)
ITEM_TYPE_SWORD, ITEM_TYPE_GOLD, ITEM_TYPE_POTION = 0, 11, 12
DROP_NODES = ["drop_gold", "drop_potion", "drop_sword"]
# Sounds rows by their synthesised kind (row % 4: blow, swing, pick-up, click).
SOUND_DROP, SOUND_CHEST, SOUND_PICK_UP = 8, 5, 10


def item(name_id, kind, slot, av, base, scale, family=-1, stats=(0, 0), module=""):
    """An item row; a weapon's stats are its least and greatest damage, whole numbers; module
    names the hero's body module that shows it worn (tools/sampledata/characters.py)."""
    return {"nameStringId": (1 << 12) | name_id, "qualifierStringId": -1, "skinModuleName": module,
            "audioVisualRow": av, "itemType": kind, "equipSlot": slot, "valueBase": base, "valueScale": scale,
            "requiredLevel": 0, "requiredStrength": 0, "requiredDexterity": 0, "requiredEndurance": 0,
            "requiredEnergy": 0, "statValue1": stats[0] << 8, "statValue2": stats[1] << 8, "weaponFamily": family}


# Item lists (ItemList rows): one item each, always one of it.
LIST_GOLD, LIST_POTION, LIST_SWORD = 0, 1, 2
LIST_HOOD, LIST_JERKIN, LIST_HAT, LIST_ROBE = 3, 4, 5, 6
# Loot rows: 0 what a monster drops (gold and a potion), 1 the chest (gold and the sword),
# 2 the quest's reward item (a potion), 3 and 4 what the rogue and the mage start with (the
# hero's first equipment: a class row's "Loot"). NumProbArray row 0 always answers 1.
LOOT_MONSTER, LOOT_CHEST, LOOT_REWARD, LOOT_ROGUE, LOOT_MAGE = 0, 1, 2, 3, 4


def entry(item_list):
    # itemListRow, powerListRow (none), powerCountRow, weight
    return [item_list, -1, 0, 1]


def loot(*lists):
    return {"pickCountRow": 0, "weightedEntries": [], "guaranteedEntries": [entry(i) for i in lists],
            "subTables": []}


# The quest: QuestTable row 0, "kill the grunts and come back to the giver"; its reward
# (QuestRewardTable row 0) is 100 gold, 250 experience and the reward loot. It counts for no
# trophy. Its texts are QUESTS sheet strings. The experience is given in fixed point, as the
# sheet keeps it; the gold in whole coins.
QUEST = 0
REWARD_GOLD, REWARD_LOOT, REWARD_PROPERTY = 0, 1, 2
PROPERTY_XP = 22
QUEST_GOLD, QUEST_XP = 100, 250
# Conditions (ConditionTable rows): 0 the quest is active, 1 the quest is completed.
COND_QUEST_ACTIVE, COND_QUEST_DONE = 0, 1
# Dialogue rows (Dialogs): 0 the giver hands out the quest, 1 the giver's thanks, 2 the faery's
# word at the start; DIALOG sheet strings, box style 0.
DIALOG_GIVE, DIALOG_THANKS, DIALOG_INTRO = 0, 1, 2
# The giver's conditional dialogues (ConditionalDialogs row 0): thanks once the quest is done.
GIVER_DIALOGS = 0


def dialog(*texts):
    return {"dialogSteps": [[-1, 0, (5 << 12) | t, (5 << 12) | title] for t, title in texts]}


DESIGNED = {
    "AnimTable": {row: animation_row(loop, clips, mode) for row, (_, loop, clips, mode) in enumerate(ANIMATIONS)},
    "CharAnimTable": {ANIM_HERO: char_anims("combo"), ANIM_MONSTER: char_anims("strike")},
    "Doors": {0: {"model": DOOR_MODEL, "openSound": 6, "closeSound": 6}},
    "AIFactionTable": {
        "*": {"relations": []},
        HEROES: {"relations": [[HEROES, 1], [MONSTERS, -1], [VILLAGERS, 1], [FAERIES, 1]]},
        MONSTERS: {"relations": [[HEROES, -1], [MONSTERS, 1], [VILLAGERS, 0], [FAERIES, -1]]},
        VILLAGERS: {"relations": [[HEROES, 1], [MONSTERS, 0], [VILLAGERS, 1], [FAERIES, 0]]},
        FAERIES: {"relations": [[HEROES, 1], [MONSTERS, -1], [VILLAGERS, 0], [FAERIES, 0]]},
    },
    "AITable": {
        "*": {"walkSpeed": 2.0, "externalScript": "", "attachedEffect": -1},
        # The hero reaches what it talks to or opens across two bodies' radii: the bodies keep
        # their centres about a tile apart.
        # It notices enemies nearer than the width of the fighting ground, not across it.
        AI_HERO: ai("__player__", 3.0, 300, 260.0, 400.0, interaction=250.0),
        AI_GRUNT: ai("__monster__", 1.6, 900, 240.0, 500.0),
        AI_BRUTE: ai("__monster__", 1.2, 1200, 250.0, 450.0, body=130.0),
        AI_BOSS: ai("__monster__", 1.4, 1000, 280.0, 600.0, flags=2, body=150.0),
        AI_FAERY: ai("__faery__", 3.5, 800, 300.0, 600.0, body=40.0),
        AI_GIVER: ai("__npc__", 1.0, 1000, 60.0, 300.0),
        # The wolf keeps to its corner: it sees the hero only close by.
        AI_WOLF: ai("__monster__", 2.2, 800, 240.0, 250.0),
    },
    # Rows 83, 94 and 117 are the three hero classes (warrior or knight, mage, rogue; ModelDict
    # rows 0, 2 and 1), 5 the grunt ("Minion"), 6 the brute, 7 the boss, 8 the quest giver and
    # 9 the faery (ModelDict rows 3-7 in that order). Monsters drop the monster loot; the giver
    # talks through its dialogues.
    "CharacterTable": {
        WARRIOR_ROW: hero(character(HEROES, AI_HERO, 0, 150, (9, 14), 0, NAME_WARRIOR), 0),
        MAGE_ROW: hero(character(HEROES, AI_HERO, 2, 100, (6, 10), 0, NAME_MAGE, loot=LOOT_MAGE), 1),
        ROGUE_ROW: hero(character(HEROES, AI_HERO, 1, 120, (7, 12), 0, NAME_ROGUE, loot=LOOT_ROGUE), 2),
        5: character(MONSTERS, AI_GRUNT, 3, 30, (2, 4), 20, NAME_GRUNT, loot=LOOT_MONSTER),
        6: character(MONSTERS, AI_BRUTE, 4, 60, (3, 5), 40, NAME_BRUTE, loot=LOOT_MONSTER),
        7: character(MONSTERS, AI_BOSS, 5, 200, (5, 8), 150, NAME_BOSS, level=2, loot=LOOT_MONSTER),
        1: {"properties": dict({name: SAVED_AND_SUMMED for name in
                                ("KillCount", "DeathCount", "XP", "Stat_Points", "Skill_Points")},
                               Level=SAVED, HP=DIRECT_TOTAL, MP=DIRECT_TOTAL,
                               Max_XP=BASE_ONLY)},
        GIVER_ROW: character(VILLAGERS, AI_GIVER, 6, 80, (1, 2), 0, NAME_GIVER, dialogs=GIVER_DIALOGS),
        FAERY_ROW: character(FAERIES, AI_FAERY, 7, 60, (2, 4), 0, NAME_FAERY),
        WOLF_ROW: character(MONSTERS, AI_WOLF, WOLF_MODEL, 40, (2, 5), 30, NAME_WOLF, loot=LOOT_MONSTER),
    },
    # A tap picks what lies within a metre of the touched point (the radii are in metres).
    # The quest givers and objectives glow with the marker; states show the spell and blood bursts.
    "DesignSettingsTable": {0: {"enemyPickRadius": 1.0, "characterPickRadius": 1.0, "objectPickRadius": 1.0,
                                "primaryQuestMarker": FX_MARKER, "questMarker": FX_MARKER,
                                "scaredEffect": FX_SPELL, "damageOverTimeEffect": FX_BLOOD,
                                "slowedEffect": FX_SPELL, "stunnedEffect": FX_SPARKS, "targetMarker": -1,
                                "destinationMarker": -1}},
    # The property rules (CharacterTable row 1, above): what the hero earns (levels, experience,
    # kills, deaths and points to spend) is kept in the saved sheet and added to the base. A rule
    # left out stays fixed, and a fixed property ignores every change: a level-up would not rise.
    "AnimatedEffectTable": EFFECT_ROWS,
    "SkillListTable": {SKILL_LIST: {"skills": [SKILL_BLOW, SKILL_BURST]}},
    # The heroes' class: "Max_XP" = 0 + XP_PER_LEVEL (fixed point) x the level.
    "ClassTable": {PLAIN_CLASS: {"functions": []},
                   HERO_CLASS: {"functions": [[PROPERTY_MAX_XP, CLASS_SCALED_BY_PROPERTY, 0, PROPERTY_LEVEL,
                                               XP_PER_LEVEL * FIXED]]}},
    # Every skill bursts into the spell's particles as it starts and raises sparks where it hits.
    "SkillTable": {SKILL_BLOW: skill(ANIM["strike"], "__single__", 260.0, 0),
                   SKILL_BURST: skill(ANIM["cast"], "__aoe__", 300.0, 120),
                   "*": {"startEffect": FX_SPELL, "hitEffect": FX_SPARKS, "effectOnUser": -1, "channelEndEffect": -1,
                         "effectOnTarget": -1, "startTargetEffect": -1}},
    # Every character cries out when hurt and when it dies, and a blow on it lands with a thud.
    "CharSoundsTable": {"*": {"hurtSounds": [SOUND_HURT], "deathSounds": [SOUND_DEATH],
                              "strikeSoundsA": [SOUND_STRIKE], "strikeSoundsB": [SOUND_STRIKE],
                              "receivesStrikeA": 1, "receivesStrikeB": 0}},
    # Every character bleeds sparks where a blow lands and leaves no footprints.
    "CharEffectTable": {"*": {"bloodEffect": FX_SPARKS, "footprintEffect": -1}},
    # Experience and damage are as the tables give them on every difficulty.
    "GameDifficulties": {"*": {"xpScale": 256, "damageToPlayer": 256, "damageToOthers": 256}},
    "ItemTable": {GOLD: item(10, ITEM_TYPE_GOLD, -1, GOLD, 5, 15),
                  POTION: item(11, ITEM_TYPE_POTION, -1, POTION, 10, 1),
                  SWORD: item(12, ITEM_TYPE_SWORD, SLOT_MAIN_HAND, SWORD, 20, 2, family=0, stats=SWORD_DAMAGE,
                              module="RWeapon_ShortSword"),
                  HELMET: item(13, ITEM_TYPE_HELMET, SLOT_HEAD, HELMET, 15, 2, stats=(2, 0), module="Head_Helmet"),
                  ARMOUR: item(14, ITEM_TYPE_ARMOUR, SLOT_TORSO, ARMOUR, 30, 2, stats=(4, 0),
                               module="Torso_Armour"),
                  HOOD: item(15, ITEM_TYPE_HELMET, SLOT_HEAD, HELMET, 5, 1, stats=(1, 0), module="Head_Hood"),
                  JERKIN: item(16, ITEM_TYPE_ARMOUR, SLOT_TORSO, ARMOUR, 8, 1, stats=(1, 0), module="Torso_Jerkin"),
                  HAT: item(17, ITEM_TYPE_HELMET, SLOT_HEAD, HELMET, 5, 1, stats=(1, 0), module="Head_PointedHat"),
                  ROBE: item(18, ITEM_TYPE_ARMOUR, SLOT_TORSO, ARMOUR, 8, 1, stats=(1, 0), module="Torso_Robe")},
    "ItemAudioVisualTable": {
        "*": {"dropSound": SOUND_DROP, "pickUpSound": SOUND_PICK_UP, "dropNodeName": "dummy_itemdrop_bag"},
        GOLD: {"dropNodeName": DROP_NODES[GOLD]}, POTION: {"dropNodeName": DROP_NODES[POTION]},
        SWORD: {"dropNodeName": DROP_NODES[SWORD]}},
    "ItemList": {LIST_GOLD: {"entries": [[GOLD, 1, 1]]}, LIST_POTION: {"entries": [[POTION, 1, 1]]},
                 LIST_SWORD: {"entries": [[SWORD, 1, 1]]}, LIST_HOOD: {"entries": [[HOOD, 1, 1]]},
                 LIST_JERKIN: {"entries": [[JERKIN, 1, 1]]}, LIST_HAT: {"entries": [[HAT, 1, 1]]},
                 LIST_ROBE: {"entries": [[ROBE, 1, 1]]}},
    "NumProbArray": {0: {"entries": [[1, 1]]}},
    "LootTable": {LOOT_MONSTER: loot(LIST_GOLD, LIST_POTION), LOOT_CHEST: loot(LIST_GOLD, LIST_SWORD),
                  LOOT_ROGUE: loot(LIST_HOOD, LIST_JERKIN), LOOT_MAGE: loot(LIST_HAT, LIST_ROBE),
                  LOOT_REWARD: loot(LIST_POTION)},
    # The trap in the corner behind the chest stings, it does not kill: 6 to 12 a blow.
    "GameObjectDamager": {0: {"maxDamage": 12, "minDamage": 6}},
    "TriggerTraps": {0: {"damager": 0}},
    "OpenableContainers": {0: {"lootTable": LOOT_CHEST, "keepPhysics": 1, "openSound": SOUND_CHEST}},
    "QuestTable": {"*": {"countsForAllQuests": 0},
                   QUEST: {"nameStringId": (6 << 12) | 20, "dialogStringId": (6 << 12) | 21,
                           "logStringId": (6 << 12) | 22, "questKind": 0, "rewardRow": 0}},
    "QuestRewardTable": {0: {"rewards": [[QUEST_GOLD, PROPERTY_XP, 0, LOOT_REWARD, REWARD_GOLD],
                                         [QUEST_XP * FIXED, PROPERTY_XP, 0, LOOT_REWARD, REWARD_PROPERTY],
                                         [1, PROPERTY_XP, 0, LOOT_REWARD, REWARD_LOOT]]}},
    # kind 0 (quest state), comparison 0 (equal), quest, state, unused
    "ConditionTable": {COND_QUEST_ACTIVE: {"operatorKind": 0, "subConditions": [[0, 0, QUEST, 2, 0]]},
                       COND_QUEST_DONE: {"operatorKind": 0, "subConditions": [[0, 0, QUEST, 3, 0]]}},
    "ConditionalDialogs": {GIVER_DIALOGS: {"entries": [[COND_QUEST_DONE, "GiverThanks"]]}},
    # The level list: row 0 this level, open; the other rows start locked (the gate's script
    # marks row 1). World-map location 0 is the one the exit leads to, open, with this level.
    "LevelList": {"*": {"initialState": 0}, 0: {"levelFileName": "001_CATACOMBS_gvmerge.xml", "initialState": 1}},
    "WorldMap": {"*": {"initialState": 0}, 0: {"initialState": 1, "levels": [0]}},
    "GameOptionTable": {
        OPTION_VOLUME_FX: {"defaultValue": 160, "minValue": 0, "maxValue": 200, "step": 20, "optionType": SLIDER},
        OPTION_VOLUME_MUSIC: {"defaultValue": 120, "minValue": 0, "maxValue": 200, "step": 20, "optionType": SLIDER},
        OPTION_HUD_STYLE: {"defaultValue": 0, "minValue": 0, "maxValue": 3, "step": 1, "optionType": LIST},
        OPTION_ORIENTATION: {"defaultValue": 1, "minValue": 0, "maxValue": 1, "step": 1, "optionType": TOGGLE},
        OPTION_LANGUAGE: {"defaultValue": 0, "minValue": 0, "maxValue": 5, "step": 1, "optionType": LIST},
        OPTION_DPAD: {"defaultValue": 1, "minValue": 0, "maxValue": 1, "step": 1, "optionType": TOGGLE}},
    "Dialogs": {DIALOG_GIVE: dialog((30, 40), (31, 40)), DIALOG_THANKS: dialog((32, 40)),
                DIALOG_INTRO: dialog((33, 41))},
    "TrophyTable": {n: {"nameStringId": TROPHY_TEXTS_AT + 2 * n, "descStringId": TROPHY_TEXTS_AT + 2 * n + 1,
                        "trophyType": 0} for n in range(TROPHY_COUNT)},
}
