# The designed rows of the sample data's first level, laid over the generated design tables
# (tools/designdata/write_design_data.py --rows). Read by exec: plain data only.
#
# Character values that the game reads as 24.8 fixed point are written as n * FIXED.
# Walk speeds drive the characters' bodies in physics units per second (100 game units each).
# Bodies are a navigation tile (200 units) across, so two characters' centres stay about 200
# apart: the AI's melee reach (the sum of both body radii) must pass that.
FIXED = 256

# Factions: 1 heroes, 2 monsters, 3 villagers. Heroes and monsters are enemies both ways;
# villagers are friends of the heroes and neutral to the monsters.
HEROES, MONSTERS, VILLAGERS = 1, 2, 3

# AI rows: 0 hero, 1 grunt, 2 brute, 3 boss, 4 faery, 5 quest giver; every row walks at a
# speed the bodies can take and names no external script (the level has none).
AI_HERO, AI_GRUNT, AI_BRUTE, AI_BOSS, AI_FAERY, AI_GIVER = 0, 1, 2, 3, 4, 5


# Sounds rows: the combat theme ("DavodiBarracksMusic", synthesised by the sample keeper).
COMBAT_THEME = 4


def ai(script, walk, attack_delay, reach, sight, flags=0, body=120.0):
    music = COMBAT_THEME if script == "__monster__" else -1
    return {"attackAnimSpeed": 1.0, "attackDelay": attack_delay, "combatBeat": -1, "combatMusic": music,
            "externalScript": "", "flags": flags,
            "interactionRange": 40.0, "homeRadius": 700.0, "maxAttackRange": reach, "bodyRadius": body,
            "minAttackRange": 0.0, "behaviourScript": script, "attachedEffect": -1, "killTrophy": -1,
            "sightRadius": sight, "walkAnimSpeed": 1.0, "walkSpeed": walk}


def character(faction, ai_row, model, hp, damage, xp_value, level=1):
    anims = ANIM_HERO if faction == HEROES else ANIM_MONSTER
    return {"properties": {
        "AIFaction": faction, "AI": ai_row, "ModelFile": model, "AnimTable": anims, "Level": level * FIXED,
        "HP": hp * FIXED, "Max_HP": hp * FIXED, "Regen_HP": 0, "CombatRegen_HP": 0,
        "Damage_Min_Main_Hand": damage[0] * FIXED, "Damage_Max_Main_Hand": damage[1] * FIXED,
        "Damage_Min_Off_Hand": damage[0] * FIXED, "Damage_Max_Off_Hand": damage[1] * FIXED,
        "Rating_Attack": 80 * FIXED, "Rating_Defense": 10 * FIXED, "Rating_Dodge": 0, "Rating_Block": 0,
        "Rating_Critical": 5 * FIXED, "Physical_Armor": 0, "Magical_Armor": 0,
        "Value_XP": xp_value * FIXED, "RespawnTime": 0,
        "Special_Sneak_Speed": 100 * FIXED, "Scale_X": 100, "Scale_Y": 100, "Scale_Z": 100}}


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


def step(clip):
    # effectAttached, clip, cameraAnim, cameraDirectional, effect, stepKind, sound, speed, trail
    return [0, CLIP[clip], "", 0, -1, 0, -1, 1.0, 0]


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

DESIGNED = {
    "AnimTable": {row: animation_row(loop, clips, mode) for row, (_, loop, clips, mode) in enumerate(ANIMATIONS)},
    "CharAnimTable": {ANIM_HERO: char_anims("combo"), ANIM_MONSTER: char_anims("strike")},
    "Doors": {0: {"model": DOOR_MODEL, "openSound": 6, "closeSound": 6}},
    "AIFactionTable": {
        "*": {"relations": []},
        HEROES: {"relations": [[HEROES, 1], [MONSTERS, -1], [VILLAGERS, 1]]},
        MONSTERS: {"relations": [[HEROES, -1], [MONSTERS, 1], [VILLAGERS, 0]]},
        VILLAGERS: {"relations": [[HEROES, 1], [MONSTERS, 0], [VILLAGERS, 1]]},
    },
    "AITable": {
        "*": {"walkSpeed": 2.0, "externalScript": "", "attachedEffect": -1},
        AI_HERO: ai("__player__", 3.0, 300, 260.0, 700.0),
        AI_GRUNT: ai("__monster__", 1.6, 900, 240.0, 500.0),
        AI_BRUTE: ai("__monster__", 1.2, 1200, 250.0, 450.0, body=130.0),
        AI_BOSS: ai("__monster__", 1.4, 1000, 280.0, 600.0, flags=2, body=150.0),
        AI_FAERY: ai("__faery__", 3.5, 800, 300.0, 600.0, body=40.0),
        AI_GIVER: ai("__npc__", 1.0, 1000, 60.0, 300.0),
    },
    # Rows 2-4 are the three hero classes (knight, rogue, mage), 5 the grunt ("Minion"),
    # 6 the brute and 7 the boss; models are ModelDict rows 0-5 in that order.
    "CharacterTable": {
        2: character(HEROES, AI_HERO, 0, 150, (9, 14), 0),
        3: character(HEROES, AI_HERO, 1, 120, (7, 12), 0),
        4: character(HEROES, AI_HERO, 2, 100, (6, 10), 0),
        5: character(MONSTERS, AI_GRUNT, 3, 30, (2, 4), 20),
        6: character(MONSTERS, AI_BRUTE, 4, 60, (4, 7), 40),
        7: character(MONSTERS, AI_BOSS, 5, 200, (6, 10), 150, level=2),
    },
}
