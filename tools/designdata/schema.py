"""Record layouts of the design tables, as field lists.

Each record is a list of fields in file order. A field has a name, a kind and a value
rule that the writer uses to fill it:

  kinds    S8 U8 S16 U16 S32 U32 F32 (little-endian scalars), STR (32-bit length + bytes),
           List(element) (32-bit count + elements), Fixed(kind, n) (n scalars in a row)
  rules    see generate.py (ref, sid, const, range, frange, text, ...)

The tables are listed in registration order with their data-file stem and whether the
game keeps their row names.
"""

S8, U8, S16, U16, S32, U32, F32, STR = "b", "B", "h", "H", "i", "I", "f", "str"



class List:
    def __init__(self, element, count=(0, 3)):
        self.element = element   # a scalar kind or a Record
        self.count = count       # (min, max) elements when generating


class Fixed:
    def __init__(self, kind, n):
        self.kind = kind
        self.n = n


class Field:
    def __init__(self, name, kind, rule=None):
        self.name = name
        self.kind = kind
        self.rule = rule


class Record:
    def __init__(self, name, fields):
        self.name = name
        self.fields = fields


def F(name, kind, rule=None):
    return Field(name, kind, rule)


# Rules are small tuples interpreted by generate.py:
#   ("ref", table[, none_ok])  a row of that table, or -1 sometimes when none_ok
#   ("sid", sheet)             a string id of that sheet
#   ("range", lo, hi)          a whole number in [lo, hi]
#   ("frange", lo, hi)         a float in [lo, hi]
#   ("const", v)               always v
#   ("text", pattern)          a text; "{row}" and "{i}" are replaced
#   ("choice", [..])           one of the values
def ref(table, none_ok=False):
    return ("ref", table, none_ok)


def sid(sheet):
    return ("sid", sheet)


def rng(lo, hi):
    return ("range", lo, hi)


def frng(lo, hi):
    return ("frange", lo, hi)


def const(v):
    return ("const", v)


def text(pattern):
    return ("text", pattern)


def choice(values):
    return ("choice", values)


EFFECT = ref("AnimatedEffectTable", True)
SOUND = ref("Sounds", True)

AIFaction = Record("AIFaction", [F("faction", S32, ref("AIFactionTable")),
                                 F("relation", S32, choice([-1, 0, 1]))])
AnimStep = Record("AnimStep", [
    F("effectAttached", U8, rng(0, 1)), F("clip", S32, ref("AnimDict")),
    F("cameraAnim", STR, choice(["", "", "cam_shake"])), F("cameraDirectional", U8, rng(0, 1)),
    F("effect", S32, EFFECT), F("stepKind", S32, const(0)), F("sound", S32, SOUND),
    F("speed", F32, frng(0.5, 2.0)), F("weaponTrail", U8, rng(0, 1))])
ClassFunc = Record("ClassFunc", [
    F("targetProperty", S32, rng(0, 144)), F("operation", S32, choice([1, 2, 4, 5, 6])),
    F("paramA", S32, rng(-5, 40)), F("paramB", S32, rng(0, 144)), F("paramC", S32, rng(0, 512))])
StatAutoAssignTarget = Record("StatAutoAssignTarget", [
    F("valueA", S32, rng(0, 144)), F("valueB", S32, rng(0, 10)), F("valueC", S32, rng(0, 10))])
SubConditionReference = Record("SubConditionReference", [
    F("kind", S16, const(0)), F("comparison", S16, rng(0, 5)), F("subjectId", S32, ref("QuestTable")),
    F("compareValue", S32, rng(0, 4)), F("extraValue", S32, const(0))])
DialogCondition = Record("DialogCondition", [
    F("condition", S32, ref("ConditionTable", True)), F("scriptName", STR, text("dlg_script_{row}_{i}"))])
DialogStep = Record("DialogStep", [
    F("avatarFrame", S32, rng(-1, 12)), F("boxStyle", S32, rng(-1, 3)),
    F("textStringId", S32, sid(5)), F("titleStringId", S32, sid(5))])
ItemPowerEntry = Record("ItemPowerEntry", [F("powerRow", S32, ref("ItemPowerTable")),
                                           F("weight", S8, rng(0, 100))])
AttrBonusEntry = Record("AttrBonusEntry", [F("bonusKind", S32, rng(0, 38)),
                                           F("amount", S32, rng(256, 5120)),
                                           F("bonusParam3", U32, const(0))])
TileOffset = Record("TileOffset", [F("tileOffsetA", S16, rng(-3, 3)), F("tileOffsetB", S16, rng(-3, 3))])
ItemListEntry = Record("ItemListEntry", [F("itemRow", S32, ref("ItemTable")), F("weight", S16, rng(1, 50)),
                                         F("quantity", S8, choice([1, 1, 1, 5, -2]))])
LootEntry = Record("LootEntry", [
    F("itemListRow", S32, ref("ItemList")), F("powerListRow", S32, ref("ItemPowerList", True)),
    F("powerCountRow", S32, ref("NumProbArray")), F("weight", S32, rng(1, 20))])
NumProb = Record("NumProb", [F("value", S16, rng(0, 4)), F("weight", S16, rng(0, 10))])
MerchandiseListEntry = Record("MerchandiseListEntry", [F("merchParam1", U32, const(0)),
                                                       F("lootRow", S32, ref("LootTable"))])
QuestReward_Ref = Record("QuestReward_Ref", [
    F("amount", S32, rng(10, 500)), F("propertyIndex", S32, choice([22, 22, 25])),
    F("rewardParam3", U32, const(0)), F("lootRow", S32, ref("LootTable")), F("rewardKind", S32, rng(0, 3))])
SpawnInfo = Record("SpawnInfo", [F("characterRow", S32, ref("CharacterTable")),
                                 F("weight", S32, rng(0, 10)), F("count", S32, rng(1, 3))])
LangSheet = Record("LangSheet", [F("fileName", STR), F("sheetName", STR)])

PROPERTY_NAMES = (
    "AIFaction AI AnimTable ModelFile ModularVisual ClassString Effects Sounds Loot Dialogs RespawnTime "
    "Scale_X Scale_Y Scale_Z Name Level KillCount DeathCount ClassID StatAutoAssignScheme SkillTree "
    "FaeryList XP Max_XP Value_XP HP Max_HP Regen_HP CombatRegen_HP MP Max_MP Regen_MP CombatRegen_MP "
    "Rating_Attack Rating_Attack_Bonus_Sword Rating_Attack_Bonus_Axe Rating_Attack_Bonus_Mace "
    "Rating_Attack_Bonus_Dagger Rating_Attack_Bonus_Range Rating_Attack_Bonus_Staff "
    "Rating_Attack_Bonus_Wand Rating_Attack_Bonus_Dual Rating_Defense Rating_Dodge Rating_Block "
    "Rating_Block_Bonus_Shield Rating_Critical Physical_Armor Physical_Armor_Bonus_Shield Magical_Armor "
    "Resistance_Fire Resistance_Water Resistance_Lightning Resistance_Earth Resistance_Air "
    "Damage_Min_Main_Hand Damage_Max_Main_Hand Damage_Min_Off_Hand Damage_Max_Off_Hand "
    "Damage_Bonus_Sword Damage_Bonus_Axe Damage_Bonus_Mace Damage_Bonus_Dagger Damage_Bonus_Range "
    "Damage_Bonus_Staff Damage_Bonus_Wand Damage_Bonus_TwoHand Damage_Bonus_Stunned "
    "Damage_Bonus_Sneaking Damage_Bonus_Combo Damage_Elemental_Min_Main_Hand "
    "Damage_Elemental_Max_Main_Hand Damage_Elemental_Type_Main_Hand Damage_Elemental_Min_Off_Hand "
    "Damage_Elemental_Max_Off_Hand Damage_Elemental_Type_Off_Hand Damage_Block_Mitigation "
    "Damage_Crit_Intensification Dot_Min_Damage Dot_Max_Damage Dot_Duration Leech_HP Leech_MP "
    "Hurt_Resist_Chance Hurt_Target_Chance Push_Resist_Chance Push_Target_Chance Stun_Resist_Chance "
    "Stun_Target_Chance Stun_Duration Fear_Resist_Chance Fear_Target_Chance Fear_Duration "
    "Slow_Resist_Chance Slow_Target_Chance Slow_Duration Stat_Points Stat_Strength Stat_Dexterity "
    "Stat_Endurance Stat_Energy Skill_Points Spell_Rating_Attack Spell_Rating_Attack_Bonus_Fire "
    "Spell_Rating_Attack_Bonus_Water Spell_Rating_Attack_Bonus_Lightning "
    "Spell_Rating_Attack_Bonus_Earth Spell_Rating_Attack_Bonus_Air Spell_Rating_Dodge "
    "Spell_Rating_Critical Spell_Damage_Bonus_Fire Spell_Damage_Bonus_Water "
    "Spell_Damage_Bonus_Lightning Spell_Damage_Bonus_Earth Spell_Damage_Bonus_Air "
    "Spell_Damage_Crit_Intensification SnS_Level SnS_ManaCost SnS_MinDamage SnS_MaxDamage "
    "SnS_Duration SnS_Dot_Elemental_Type SnS_Dot_Min_Damage SnS_Dot_Max_Damage SnS_Dot_Duration "
    "SnS_Hurt_Target_Chance SnS_Push_Target_Chance SnS_Stun_Target_Chance SnS_Stun_Duration "
    "SnS_Fear_Target_Chance SnS_Fear_Duration SnS_Slow_Target_Chance SnS_Slow_Duration "
    "Potion_HP_Modifier Potion_MP_Modifier Special_Loot_Max_Potions Special_Loot_Gold_Multiplier "
    "Special_Loot_Magical_Chance Special_Transmute_Efficiency Special_Sneak Special_Sneak_Detection "
    "Special_Sneak_Speed Menu_Average_Melee_To_Hit Menu_Average_Spell_To_Hit "
    "Menu_Melee_Damage_Reduction").split()
assert len(PROPERTY_NAMES) == 145

# Properties holding a row of another table (the rest are statistics in 8.8).
PROPERTY_REFS = {"AIFaction": "AIFactionTable", "AI": "AITable", "AnimTable": "CharAnimTable",
                 "ModelFile": "ModelDict", "Effects": "CharEffectTable", "Sounds": "CharSoundsTable",
                 "Loot": "LootTable", "Dialogs": "ConditionalDialogs", "ClassID": "ClassTable",
                 "StatAutoAssignScheme": "StatAutoAssignSchemeTable", "SkillTree": "SkillListTable",
                 "FaeryList": "FaeryListTable"}

RECORDS = {
    "AIProps": [
        F("attackAnimSpeed", F32, frng(0.8, 1.5)), F("attackDelay", S32, rng(200, 2000)),
        F("combatBeat", S32, SOUND), F("combatMusic", S32, SOUND),
        F("externalScript", STR, choice(["", "", "boss{row}"])), F("flags", S32, rng(0, 7)),
        F("interactionRange", F32, frng(10, 40)), F("homeRadius", F32, frng(100, 600)),
        F("maxAttackRange", F32, frng(40, 300)), F("bodyRadius", F32, frng(8, 30)),
        F("minAttackRange", F32, frng(0, 30)),
        F("behaviourScript", STR, choice(["__monster__", "__follower__", "__npc__", "__merchant__", ""])),
        F("attachedEffect", S32, EFFECT), F("killTrophy", S32, ref("TrophyTable", True)),
        F("sightRadius", F32, frng(100, 500)), F("walkAnimSpeed", F32, frng(0.8, 1.2)),
        F("walkSpeed", F32, frng(50, 200))],
    "AIFactions": [F("relations", List(AIFaction, (0, 4)))],
    "AnimTpl": [F("loopCount", S32, rng(-1, 2)), F("steps", List(AnimStep, (1, 3))),
                F("playMode", S32, rng(0, 2))],
    "CharAnim": ([F(n, S32, ref("AnimTable", True)) for n in (
        "attackUnarmed attackOneHanded attackTwoHanded attackDualWield extraAnimA attackStaff block "
        "deathAlt despawn despawnAlt death dodge knockBackAlt idleUnarmed idleOneHanded idleTwoHanded "
        "idleDualWield idleSneaking idleStaff injured").split()]
        + [F("interactions", List(S32, (4, 4)), ref("AnimTable"))]
        + [F(n, S32, ref("AnimTable", True)) for n in
           "knockBack extraAnimB classSelectPose scared spawn".split()]
        + [F("casts", List(S32, (0, 3)), ref("AnimTable"))]
        + [F(n, S32, ref("AnimTable", True)) for n in (
            "stunned walkUnarmed walkOneHanded walkTwoHanded walkDualWield walkSneaking walkStaff").split()]),
    "ClassFuncList": [F("functions", List(ClassFunc, (0, 4)))],
    "CharacterProperties": [F("properties", Fixed(S32, 145), ("properties",))],
    "StatAutoAssignTargetList": [F("targets", List(StatAutoAssignTarget, (0, 3)))],
    "StatListList": [F("stats", List(S32, (0, 6)), rng(0, 144))],
    "Rect": [F("left", S32, rng(0, 320)), F("top", S32, rng(0, 480)),
             F("right", S32, rng(0, 320)), F("bottom", S32, rng(0, 480))],
    "AndOperator": [F("operatorKind", S32, rng(0, 2)),
                    F("subConditions", List(SubConditionReference, (1, 3)))],
    "DesignSettings": ([F(n, F32, frng(20, 60)) for n in
                        ("enemyPickRadius", "characterPickRadius", "objectPickRadius")]
                       + [F(n, S32, EFFECT) for n in (
                           "primaryQuestMarker questMarker scaredEffect damageOverTimeEffect slowedEffect "
                           "stunnedEffect targetMarker destinationMarker").split()]),
    "GameDifficulty": [F("damageToPlayer", S32, rng(128, 512)), F("damageToOthers", S32, rng(128, 512)),
                       F("extraPotions", S32, rng(0, 3)), F("respawnDelayScale", S32, rng(128, 512)),
                       F("xpScale", S32, rng(128, 512))],
    "GameOption": [F("defaultValue", S32, rng(0, 1)), F("labelStringId", S32, sid(2)),
                   F("maxValue", S32, rng(1, 10)), F("minValue", S32, const(0)),
                   F("step", S32, const(1)), F("optionType", S32, rng(0, 2)),
                   F("firstChoiceStringId", S32, sid(2))],
    "ConditionalDialog": [F("entries", List(DialogCondition, (0, 3)))],
    "DialogStepList": [F("dialogSteps", List(DialogStep, (1, 4)))],
    "AnimatedEffect": [
        F("translucent", U8, rng(0, 1)), F("spawnPeriod", S32, rng(100, 1000)),
        F("effectFile", S32, ref("EffectDict")), F("noParticleWait", U8, rng(0, 1)),
        F("rotateWhenAttached", U8, rng(0, 1)), F("alwaysRotate", U8, rng(0, 1)),
        F("poolSize", S32, rng(1, 4)), F("followScale", U8, rng(0, 1)),
        F("selfIlluminated", U8, rng(0, 1)), F("animSpeed", F32, frng(0.5, 2)),
        F("nodeName", STR, text("fx_node_{row}")), F("spareFlag", U8, const(0))],
    "CharEffect": [F("bloodEffect", S32, EFFECT), F("footprintEffect", S32, EFFECT),
                   F("spareEffect", S32, const(-1))],
    "FaeryList": [F("faeries", List(S32, (1, 3)), ref("FaeryTable"))],
    "FaerySpell": ([F("castType", U8, rng(0, 1)), F("spellClass", S32, ref("ClassTable")),
                    F("cooldown", S32, rng(500, 5000)), F("element", S32, rng(-1, 4))]
                   + [F(n, S32, EFFECT) for n in (
                       "faeryFireEffect faeryChannelEndEffect faeryStartEffect casterFireEffect "
                       "casterChannelEndEffect casterStartEffect").split()]
                   + [F("range", F32, frng(50, 300)),
                      F("shapeScript", STR, choice(["__single__", "__aoe__"]))]
                   + [F(n, S32, EFFECT) for n in ("targetFireEffect", "targetStartEffect", "hitEffect")]),
    "Faery": [F("faeryValueA", S32, const(0)), F("element", S32, rng(0, 4)), F("faeryValueB", S32, const(0)),
              F("propertiesName", STR, ("charname",)),
              F("spellsByLevel", List(S32, (10, 10)), ref("FaerySpellTable")), F("faeryValueC", S32, const(0))],
    "FontColorDef": [F("glowColor", U32, rng(0xFF000000, 0xFFFFFFFF)),
                     F("textColor", U32, rng(0xFF000000, 0xFFFFFFFF))],
    "DestructibleContainer": [F("visualRow", S32, const(0)), F("unused2", S32, const(0)),
                              F("lootTable", S32, ref("LootTable")), F("unused4", Fixed(S32, 9), const(0)),
                              F("keepPhysics", U8, rng(0, 1)), F("openSound", S32, SOUND)],
    "Door": [F("closeSound", S32, SOUND), F("openSound", S32, SOUND), F("model", S32, ref("GameObjectDict", True))],
    "ExplosiveTrap": [F("trapValueA", S32, rng(0, 9)), F("trapValueB", S32, rng(0, 9)),
                      F("trapValueC", S32, rng(0, 9))],
    "GameObjectDamage": [F("maxDamage", S32, rng(5, 20)), F("minDamage", S32, rng(1, 5)),
                         F("spareValue", S32, const(0))],
    "GameObjectVisual": [F("visualValues", Fixed(S32, 7), rng(0, 9))],
    "OpenableContainer": [F("visualRow", S32, const(0)), F("unused2", S32, const(0)),
                          F("lootTable", S32, ref("LootTable")), F("unused4", Fixed(S32, 2), const(0)),
                          F("keepPhysics", U8, rng(0, 1)), F("openSound", S32, SOUND)],
    "TimerTrap": [F("damager", S32, ref("GameObjectDamager")), F("period", S32, rng(1000, 5000)),
                  F("sound", S32, SOUND), F("model", S32, ref("GameObjectDict", True))],
    "TriggerObject": [F("interactionType", S32, rng(0, 4)), F("sound", S32, SOUND),
                      F("model", S32, ref("GameObjectDict", True))],
    "TriggerTrap": [F("damager", S32, ref("GameObjectDamager")), F("sound", S32, SOUND),
                    F("model", S32, ref("GameObjectDict", True))],
    "HelpPage": [F("helpValueA", S32, rng(0, 9)), F("helpValueB", S32, sid(7))],
    "HintPage": [F("hintValue", S32, const(0)), F("hintStringId", S32, sid(7))],
    "ItemPowerEntryList": [F("entries", List(ItemPowerEntry, (1, 6)))],
    "ItemPowerRef": [F("powerParam1", U8, const(0)), F("powerParam2", U32, const(0)),
                     F("bonuses", List(AttrBonusEntry, (0, 2))), F("descStringId", S32, sid(4)),
                     F("valueFactorA", S32, rng(1, 20)), F("displayOrder", S32, rng(0, 9)),
                     F("valueFactorB", S32, rng(1, 20)), F("exclusionRow", S32, ref("ItemBonusAttrMonopoly"))],
    "ItemBonusAttrList": [F("exclusiveKinds", List(S32, (0, 3)), rng(0, 38))],
    "LevelDeclaration": [F("descStringId", S32, sid(8)), F("levelFileName", STR, text("{row:03d}_LEVEL_gvmerge.xml")),
                         F("consoleNameStringId", S32, sid(8)), F("initialState", S32, rng(0, 2)),
                         F("buttonStringId", S32, sid(8))],
    "ItemAudioVisual": [F("dropSound", S32, SOUND), F("pickUpSound", S32, SOUND),
                        F("dropNodeName", STR, text("drop_{row}"))],
    "TileOffsetList": [F("offsets", List(TileOffset, (0, 4)))],
    "Inventory": [F("inventoryParam", S16, rng(0, 9))],
    "ItemListEntryList": [F("entries", List(ItemListEntry, (1, 5)))],
    "Item": [F("nameStringId", S32, sid(1)), F("qualifierStringId", S32, sid(1)),
             F("skinModuleName", STR, choice(["", "RWeapon_sword_{row}", "torso_{row}"])),
             F("audioVisualRow", S32, ref("ItemAudioVisualTable", True)), F("itemType", S32, rng(0, 12)),
             F("equipSlot", S32, rng(-4, 8)), F("valueBase", S32, rng(1, 50)), F("valueScale", S32, rng(1, 50)),
             F("requiredLevel", S32, rng(0, 30)), F("requiredStrength", S32, rng(0, 20)),
             F("requiredDexterity", S32, rng(0, 20)), F("requiredEndurance", S32, rng(0, 20)),
             F("requiredEnergy", S32, rng(0, 20)), F("itemParam14", U32, const(0)),
             F("statValue1", S32, rng(0, 5120)), F("statValue2", S32, rng(0, 5120)),
             F("weaponFamily", S32, rng(-1, 6))],
    "ItemTypeListList": [F("itemTypes", List(U8, (0, 5)), rng(0, 12))],
    "Loot": [F("pickCountRow", S32, ref("NumProbArray")), F("weightedEntries", List(LootEntry, (0, 4))),
             F("guaranteedEntries", List(LootEntry, (0, 2))), F("subTables", List(S32, (0, 0)))],
    "Merchant": [F("sellPercent", S32, rng(20, 60)), F("buyPercent", S32, rng(100, 200)),
                 F("stock", List(MerchandiseListEntry, (1, 3)))],
    "NumProbList": [F("entries", List(NumProb, (1, 4)))],
    "Projectile": [F("hitsTargetOnly", U8, rng(0, 1)), F("hitsFriends", U8, rng(0, 1)),
                   F("impactEffect", S32, EFFECT), F("range", F32, choice([-1.0, 300.0, 500.0])),
                   F("projParam5", U32, const(0)), F("modelRow", S32, ref("ProjectileDict", True)),
                   F("homing", U8, rng(0, 1)), F("lifetime", S32, rng(500, 3000)),
                   F("speed", F32, frng(100, 400)), F("deceleration", F32, frng(0, 50))],
    "QuestRewardList": [F("rewards", List(QuestReward_Ref, (0, 3)))],
    "Quest": [F("nameStringId", S32, sid(6)), F("dialogStringId", S32, sid(6)), F("logStringId", S32, sid(6)),
              F("questKind", S8, rng(0, 2)), F("rewardRow", S32, ref("QuestRewardTable", True)),
              F("questParam6", U32, const(0)), F("questParam7", U32, const(0)),
              F("countsForAllQuests", U8, rng(0, 1))],
    "SkillList": [F("skills", List(S32, (2, 6)), ref("SkillTable"))],
    "Skill": [F("animRow", S32, ref("AnimTable")), F("classRow", S32, ref("ClassTable")),
              F("shownProperties", List(S32, (0, 3)), rng(116, 132)), F("element", S32, rng(-1, 4)),
              F("attackFlags", U32, choice([0, 0x800000, 0x2000000])), F("usesProjectile", U8, rng(0, 1)),
              F("requiredLevel", S32, rng(0, 30)), F("levelClassRow", S32, ref("ClassTable")),
              F("projectileRow", S32, ref("ProjectileTable")), F("reach", F32, frng(20, 200)),
              F("shapeName", STR, choice(["__aoe__", "__cone__", "__dual__", "__single__", "__summon__"])),
              F("shapeParam", S32, rng(0, 120)), F("summonName", STR, choice(["", "Minion"])),
              F("effectOnUser", S32, EFFECT), F("channelEndEffect", S32, EFFECT), F("startEffect", S32, EFFECT),
              F("effectOnTarget", S32, EFFECT), F("startTargetEffect", S32, EFFECT),
              F("hitEffect", S32, EFFECT), F("skillType", S32, rng(0, 3))],
    "CharSounds": [F("deathSounds", List(S32, (0, 3)), ref("Sounds")),
                   F("hurtSounds", List(S32, (0, 3)), ref("Sounds")),
                   F("strikeSoundsA", List(S32, (0, 2)), ref("Sounds")),
                   F("strikeSoundsB", List(S32, (0, 2)), ref("Sounds")),
                   F("receivesStrikeA", U8, rng(0, 1)), F("receivesStrikeB", U8, rng(0, 1))],
    "Sound": [F("soundParam0", U32, const(0)), F("fileName", STR, text("sfx/Sound_{row:04d}.wav")),
              F("fileFormat", S32, choice([0, 0, 2])), F("soundParam1", U32, const(0)),
              F("soundParam2", U32, const(0)), F("soundParam3", U32, const(0)), F("soundParam4", U32, const(0))],
    "SpawnGroup": [F("activeSpotsOnly", U8, rng(0, 1)), F("spawnPeriod", S32, rng(2000, 20000)),
                   F("spawns", List(SpawnInfo, (1, 3)))],
    "Trophy": [F("descStringId", S32, sid(0)), F("nameStringId", S32, sid(0)), F("trophyType", S32, rng(0, 2))],
    "WldMapLocation": [F("nameStringId", S32, sid(8)), F("initialState", S32, rng(0, 2)),
                       F("levels", List(S32, (0, 3)), ref("LevelList"))],
    "ColladaFile": [F("fileName", STR, ("dictpath",))],
    "LangSheetList": [F("sheets", List(LangSheet, (9, 9)), ("sheets",))],
}

# (table class, record class, file stem, names kept) in registration order.
TABLES = [
    ("AITable", "AIProps", "ai", False),
    ("AIFactionTable", "AIFactions", "ai_factions", False),
    ("AnimTable", "AnimTpl", "animations", False),
    ("CharAnimTable", "CharAnim", "animations", True),
    ("ClassTable", "ClassFuncList", "character_classes", False),
    ("CharacterTable", "CharacterProperties", "character_properties", True),
    ("StatAutoAssignSchemeTable", "StatAutoAssignTargetList", "character_properties", False),
    ("StatListTable", "StatListList", "character_properties", False),
    ("RectTable", "Rect", "common", False),
    ("ConditionTable", "AndOperator", "conditions", True),
    ("DesignSettingsTable", "DesignSettings", "design", False),
    ("GameDifficulties", "GameDifficulty", "design", True),
    ("GameOptionTable", "GameOption", "design", True),
    ("ConditionalDialogs", "ConditionalDialog", "dialogs", False),
    ("Dialogs", "DialogStepList", "dialogs", False),
    ("AnimatedEffectTable", "AnimatedEffect", "effects", False),
    ("CharEffectTable", "CharEffect", "effects", False),
    ("FaeryListTable", "FaeryList", "faeries", False),
    ("FaerySpellTable", "FaerySpell", "faeries", False),
    ("FaeryTable", "Faery", "faeries", False),
    ("FontPalette", "FontColorDef", "fonts", False),
    ("DestructibleContainers", "DestructibleContainer", "game_objects", True),
    ("Doors", "Door", "game_objects", True),
    ("ExplosiveTraps", "ExplosiveTrap", "game_objects", True),
    ("GameObjectDamager", "GameObjectDamage", "game_objects", False),
    ("GameObjectVisuals", "GameObjectVisual", "game_objects", False),
    ("OpenableContainers", "OpenableContainer", "game_objects", True),
    ("TimerTraps", "TimerTrap", "game_objects", True),
    ("TriggerObjects", "TriggerObject", "game_objects", True),
    ("TriggerTraps", "TriggerTrap", "game_objects", True),
    ("HelpPages", "HelpPage", "help_pages", False),
    ("HintPages", "HintPage", "help_pages", False),
    ("ItemPowerList", "ItemPowerEntryList", "item_powers", False),
    ("ItemPowerTable", "ItemPowerRef", "item_powers", False),
    ("ItemBonusAttrMonopoly", "ItemBonusAttrList", "item_powers_monopoly", False),
    ("LevelList", "LevelDeclaration", "levels", True),
    ("ItemAudioVisualTable", "ItemAudioVisual", "loot_audiovisual", False),
    ("DropTilePriorityTable", "TileOffsetList", "loot_table", False),
    ("InventoryTable", "Inventory", "loot_table", False),
    ("ItemList", "ItemListEntryList", "loot_table", False),
    ("ItemTable", "Item", "loot_table", False),
    ("ItemTypeList", "ItemTypeListList", "loot_table", False),
    ("LootTable", "Loot", "loot_table", False),
    ("MerchantTable", "Merchant", "loot_table", False),
    ("NumProbArray", "NumProbList", "loot_table", False),
    ("ProjectileTable", "Projectile", "projectiles", False),
    ("QuestRewardTable", "QuestRewardList", "quests", False),
    ("QuestTable", "Quest", "quests", True),
    ("SkillListTable", "SkillList", "skills", False),
    ("SkillTable", "Skill", "skills", False),
    ("CharSoundsTable", "CharSounds", "sounds", False),
    ("Sounds", "Sound", "sounds", True),
    ("SpawnGroups", "SpawnGroup", "spawn_groups", True),
    ("TrophyTable", "Trophy", "trophies", False),
    ("WorldMap", "WldMapLocation", "worldmap", True),
    ("ModelDict", "ColladaFile", "character_models_dictionary", False),
    ("AnimDict", "ColladaFile", "animations_dictionary", False),
    ("EffectDict", "ColladaFile", "effects_dictionary", False),
    ("ProjectileDict", "ColladaFile", "projectiles_dictionary", False),
    ("GameObjectDict", "ColladaFile", "game_objects_dictionary", False),
    ("StrID_Languages", "LangSheetList", "Common_text", False),
]
assert len(TABLES) == 61

FILE_ORDER = []
for _t in TABLES:
    if _t[2] not in FILE_ORDER:
        FILE_ORDER.append(_t[2])
assert len(FILE_ORDER) == 32

# Packs of the string manager: six languages and the symbolic names.
PACKS = ["en", "fr", "de", "it", "ja", "es", "sym"]
SHEET_NAMES = ["TROPHY", "ITEMS", "MENU", "COMMON", "POWERS", "DIALOG", "QUESTS", "HINTS", "LEVELS"]
