"""What the game asks of each menu movie: the clips it finds by dotted path from the root, the
frame labels it plays on them and the commands the movies send it. The lint checks every
written movie against this, so a renamed clip or a lost label fails the build.

Two kinds of entries:
- the names the game's menus bind (clip names, labels, members, commands): they are fixed by
  the game's code, and must not change;
- the names this sample set chose for what the game leaves to the movie (buttons whose
  clip names follow the localisation rule btn_<SYMBOL>.text, option buttons, keyboard keys).
  The framework matches clips by substrings ("btn", "menu_", "entry", "drop", ...), so every
  such name must be listed too: an unlisted match would be taken for something it is not.

Each line: `path: labels` (labels may be a shorthand below) or a `commands:` line listing the
commands of the movie.
"""
import json

MENU = "show hide focus_in focus_out"
BTN = "focus_in focus_out pressed released clicked"
OPTION = "toggle_on toggle_off true false"

START_UP = """
menu_language: MENU
menu_language.btn_LANG_EN: BTN
menu_language.btn_LANG_FR: BTN
menu_language.btn_LANG_DE: BTN
menu_language.btn_LANG_IT: BTN
menu_language.btn_LANG_JA: BTN
menu_language.btn_LANG_ES: BTN
menu_splash: MENU
menu_splash.btn_MENU_TAPTOSTART: BTN
menu_bg: MENU
menu_MainMenu: MENU
menu_MainMenu.btn_Debug1: BTN
menu_MainMenu.btn_debug2: BTN
menu_MainMenu.btn_MENU_CONTINUE: BTN
menu_MainMenu.btn_MENU_CONTINUE.text:
menu_MainMenu.btn_MENU_NEWGAME: BTN
menu_MainMenu.btn_MENU_NEWGAME.text:
menu_MainMenu.btn_MENU_OPTIONS: BTN
menu_MainMenu.btn_MENU_ABOUT: BTN
menu_MainMenu.btn_SLOT1: BTN activated
menu_MainMenu.btn_SLOT2: BTN activated
menu_MainMenu.btn_SLOT3: BTN activated
menu_MainMenu.btn_SLOT4: BTN activated
menu_MainMenu.btn_MENU_CLEARSLOT: BTN
menu_Options: MENU
menu_Options.option_VolumeFX: OPTION
menu_Options.option_VolumeFX.setting.text:
menu_Options.option_VolumeFX.btn_label: BTN
menu_Options.option_VolumeFX.btn_label.text:
menu_Options.option_VolumeFX.btn_dec: BTN
menu_Options.option_VolumeFX.btn_inc: BTN
menu_Options.option_VolumeMusic: OPTION
menu_Options.option_VolumeMusic.setting.text:
menu_Options.option_VolumeMusic.btn_label: BTN
menu_Options.option_VolumeMusic.btn_label.text:
menu_Options.option_VolumeMusic.btn_dec: BTN
menu_Options.option_VolumeMusic.btn_inc: BTN
menu_Options.option_HUDStyle: OPTION
menu_Options.option_HUDStyle.setting.text:
menu_Options.option_HUDStyle.btn_label: BTN
menu_Options.option_HUDStyle.btn_label.text:
menu_Options.option_HUDStyle.btn_dec: BTN
menu_Options.option_HUDStyle.btn_inc: BTN
menu_Options.option_DPad: OPTION
menu_Options.option_DPad.setting.text:
menu_Options.option_DPad.btn_label: BTN
menu_Options.option_DPad.btn_label.text:
menu_Options.option_AutoOrientation: OPTION
menu_Options.option_AutoOrientation.setting.text:
menu_Options.option_AutoOrientation.btn_label: BTN
menu_Options.option_AutoOrientation.btn_label.text:
menu_Options.btn_back: BTN
menu_About: MENU
menu_About.btn_back: idle pressed BTN
menu_About.MENU_CREDITS.text:
menu_SelectClass: MENU
menu_SelectClass.class_select:
menu_SelectClass.btn_left: BTN
menu_SelectClass.btn_right: BTN
menu_SelectClass.class_title.text:
menu_SelectClass.class_description.text:
menu_SelectClass.btn_MENU_SELECT: BTN
menu_SelectClass.btn_back: BTN
menu_EnterName: MENU
menu_EnterName.btn_character_name: BTN
menu_EnterName.btn_character_name.text:
menu_EnterName.btn_back: BTN
menu_EnterName.KeyBoard.UpperCase.btn_EnterNameEnter: BTN
menu_EnterName.KeyBoard.UpperCase.btn_KEY_DEL: BTN
KEYS
menu_Loading: MENU
menu_Loading.loading.text:
menu_Loading.loading_anim:
menu_Loading.continue_text:
menu_Loading.btn_EndLoading: BTN
menu_StringLoading: MENU
menu_StringLoading.anim_loading_circle:
menu_StringLoading.loading.text:
menu_Ingame: MENU
menu_Ingame.btn_MENU_RESUME: BTN
menu_Ingame.btn_MENU_OPTIONS: BTN
menu_Ingame.btn_MENU_QUIT: BTN
menu_Cheats: MENU
menu_Cheats.option_AllLevels: OPTION
menu_Cheats.option_AllLevels.setting.text:
menu_Cheats.option_AllLevels.btn_label: BTN
menu_Cheats.option_AllLevels.btn_label.text:
menu_Cheats.btn_CHEAT_WORLDMAP: BTN
menu_Cheats.btn_back: BTN
menu_CharacterMenu: MENU
menu_CharacterMenu.btnCharacterSheet: BTN highlight
menu_CharacterMenu.btnSkillTreeTab: BTN highlight
menu_CharacterMenu.btn_TAB_INVENTORY: BTN
menu_CharacterMenu.btn_TAB_FAERY: BTN
menu_CharacterMenu.btn_TAB_QUESTS: BTN
menu_CharacterMenu.btn_MENU_CLOSE: BTN
menu_tutorialmenuintro:
menu_tutorialmenuintro.btn_next: BTN
menu_tutorialmenuintro.btn_modal: BTN
menu_tutorialmenuintro.text:
menu_tutorial_chraracterpoints:
menu_tutorial_chraracterpoints.btn_next: BTN
menu_tutorial_chraracterpoints.btn_modal: BTN
menu_tutorial_chraracterpoints.text:
menu_tutorialfaery:
menu_tutorialfaery.btn_next: BTN
menu_tutorialfaery.btn_modal: BTN
menu_tutorialfaery.text:
menu_tutorialinventory:
menu_tutorialinventory.btn_next: BTN
menu_tutorialinventory.btn_modal: BTN
menu_tutorialinventory.text:
menu_tutorial_skillpoints:
menu_tutorial_skillpoints.btn_next: BTN
menu_tutorial_skillpoints.btn_modal: BTN
menu_tutorial_skillpoints.text:
menu_CharacterSheet: MENU
menu_CharacterSheet.btn_SHEET_STATS: BTN
menu_CharacterSheet.btn_SHEET_OFFENSE: BTN
menu_CharacterSheet.btn_SHEET_DEFENSE: BTN
menu_CharacterSheet.btn_SHEET_MAGIC: BTN
menu_CharacterSheet.btn_SHEET_RECOVERY: BTN
PROPS menu_CharacterSheet cp_Level cp_XP cp_Max_XP cp_HP cp_Max_HP cp_MP cp_Max_MP cp_Stat_Points cp_Skill_Points
menu_CharacterSheetStats: MENU
PROPS menu_CharacterSheetStats cpb_Stat_Strength cpb_Stat_Dexterity cpb_Stat_Endurance cpb_Stat_Energy cp_Stat_Points
menu_CharacterSheetStats.btn_ASSIGN_STR: BTN
menu_CharacterSheetStats.btn_ASSIGN_DEX: BTN
menu_CharacterSheetStats.btn_ASSIGN_END: BTN
menu_CharacterSheetStats.btn_ASSIGN_ENG: BTN
menu_CharacterSheetOffense: MENU
PROPS menu_CharacterSheetOffense cp_Rating_Attack cp_Damage_Min_Main_Hand cp_Damage_Max_Main_Hand cpp_Menu_Average_Melee_To_Hit cpp_Rating_Critical
menu_CharacterSheetDefense: MENU
PROPS menu_CharacterSheetDefense cp_Rating_Defense cp_Physical_Armor cp_Magical_Armor cpp_Rating_Dodge cpp_Rating_Block
menu_CharacterSheetMagic: MENU
PROPS menu_CharacterSheetMagic cp_Spell_Rating_Attack cpp_Spell_Rating_Critical cp_Resistance_Fire cp_Resistance_Water cp_Resistance_Lightning
menu_CharacterSheetRecovery: MENU
PROPS menu_CharacterSheetRecovery cp_Regen_HP cp_Regen_MP cp_Potion_HP_Modifier cp_Potion_MP_Modifier cpp_Leech_HP
menu_FaerySheet: MENU
menu_FaerySheet.btn_FAERY_1: BTN disabled activated
menu_FaerySheet.btn_FAERY_2: BTN disabled activated
menu_FaerySheet.btn_FAERY_3: BTN disabled activated
menu_FaerySheet.btn_FAERY_4: BTN disabled activated
menu_InventorySheetMain: MENU
menu_InventorySheetMain.player_gold.value:
menu_InventorySheetMain.avatarpane:
SLOTS menu_InventorySheetMain torso main_hand off_hand feet hands ring1 ring2 waist head
menu_InventorySheetMain.btn_potions: BTN
menu_InventorySheetMain.btn_potions.text:
menu_InventorySheetMain.btn_AUTOEQUIP: BTN
menu_InventorySheetDetails: MENU
ITEMVIEW menu_InventorySheetDetails
menu_InventorySheetDetails.btn_equip: BTN
menu_InventorySheetDetails.btn_equip.text:
menu_InventorySheetDetails.btn_GAMEPLAYMENUS_TRANSMUTE1: BTN
menu_InventorySheetDetails.btn_GAMEPLAYMENUS_TRANSMUTE1.value:
menu_InventorySheetDetails.btn_scroll: BTN
menu_InventorySheetDetails.player_gold.value:
menu_InventorySheetDetails.btn_back: BTN
menu_QuestLogSheet: MENU
menu_QuestLogSheet.list: scroll_up scroll_down
ENTRIES menu_QuestLogSheet.list btn_entry 7
menu_QuestLogSheet.btn_up: BTN
menu_QuestLogSheet.btn_down: BTN
menu_QuestLogSheet.quest_description.text:
menu_WorldMapNewHUD: MENU
menu_WorldMapNewHUD.deadzone_panel:
menu_WorldMapNewHUD.textboxes.desc.text:
menu_WorldMapNewHUD.btn_level0: BTN
menu_WorldMapNewHUD.btn_level0.text:
menu_WorldMapNewHUD.btn_level1: BTN
menu_WorldMapNewHUD.btn_level1.text:
menu_WorldMapNewHUD.btn_level2: BTN
menu_WorldMapNewHUD.btn_level2.text:
menu_WorldMapNewHUD.btn_back: BTN
menu_SkillTreeSheet: MENU
menu_SkillTreeSheet.buttons: warrior mage rogue
SKILLS
menu_SkillTreeSheet.btn_activeskill0_drop: BTN
menu_SkillTreeSheet.btn_activeskill0_drop.btimg: SKILLIMAGES
menu_SkillTreeSheet.btn_activeskill1_drop: BTN
menu_SkillTreeSheet.btn_activeskill1_drop.btimg: SKILLIMAGES
menu_SkillTreeSheet.btn_activeskill2_drop: BTN
menu_SkillTreeSheet.btn_activeskill2_drop.btimg: SKILLIMAGES
menu_SkillTreeSheet.SKILL_NAME.text:
menu_SkillTreeSheet.skill_description.text:
menu_SkillTreeSheet.current_skill_description.text:
menu_SkillTreeSheet.next_skill_description.text:
menu_SkillTreeSheet.needs_points:
menu_SkillTreeSheet.unlocked_at.text:
menu_SkillTreeSheet.max_level:
menu_SkillTreeSheet.btn_INCSKILL: BTN
menu_SkillTreeSheet.cp_Skill_Points:
menu_SkillTreeSheet.cp_Skill_Points.value:
DialogBox:
DialogBox.dialogBox: scroll hide
DialogBox.title.text:
DialogBox.dialog.text:
DialogBox.avatar:
DialogBox.btn_next: BTN
"""

START_UP_COMMANDS = """SetLanguage SaveOptions GoToMainMenuAndLoad SwitchMenu PushMenu PopMenu
SetSaveSlot IsSaveSlotValid GetSaveSlot ResetSaveFile ContinueGame StartGame SetPlayerName
SetDifficulty IncOption DecOption ToggleOption EndLoading GoToMainMenu LoadWorldMap StopDialog
PopAllAbove PopAllMenu AssignPoint SetActiveFaery GetActiveFaery GetIsFaeryUnlocked SetInvCat AutoEquipSlot
PrevItemCat NextItemCat EquipItem TransmuteItem IncSkill SetSelectedSkill EquipSkill0 EquipSkill1 EquipSkill2
LoadLevel"""

HUD_LAYOUT = """
Level_up: show
Level_up.text:
btn_charactermenu: BTN
btn_charactermenu.btimg: idle levelup
player.bar_hp:
player.bar_mp:
player.bar_xp:
itemname_text: scroll
itemname_text.infotext:
enemy: show
enemy.bar_hp:
enemy.enemy_name.text:
enemy.enemy_level.value:
boss: show
boss.bar_hp:
boss.boss_name.text:
npc: show
npc.npc_name.text:
btn_interact: BTN Show
btn_interact.btimg: Chest Item Lever Character Attack
btn_attack: BTN
btn_spell: BTN
btn_spell.btimg:
btn_potion: BTN highlight
btn_potion.cnt.value:
btn_dpad:
btn_dpad_limits:
btn_pause: BTN
itunes_controls: idle show hide
btn_itunes: BTN
btn_next: BTN
btn_play: BTN
btn_stop: BTN
btn_previous: BTN
disable_next:
disable_previous:
btn_playlist: BTN
song_title.text:
"""

SKILLS_CLICKED = """
btn_skill1: BTN
btn_skill1.btimg: SKILLIMAGES
btn_skill2: BTN
btn_skill2.btimg: SKILLIMAGES
btn_skill3: BTN
btn_skill3.btimg: SKILLIMAGES
"""

SKILLS_SLIDING = """
btn_skill1: BTN
btn_skill1.btimg: SKILLIMAGES
skill2.btimg: SKILLIMAGES
skill3.btimg: SKILLIMAGES
list: scroll_left scroll_right
"""

ANIMS = ["anim_sct_normaldamage", "anim_sct_normaldamageleft", "anim_sct_normaldamageright",
         "anim_sct_crit", "anim_sct_critleft", "anim_sct_critright", "anim_sct_block",
         "anim_sct_stun", "anim_sct_dot", "anim_sct_xp", "anim_reward_xp", "anim_reward_gold"]

HUD_OTHERS = """
menu_hud_confirm: MENU
menu_hud_confirm.btn_MENU_YES: BTN
menu_hud_confirm.btn_MENU_NO: BTN
menu_hud_confirm.confirm_text.text:
menu_playlist: MENU
menu_playlist.btn_up: BTN
menu_playlist.btn_down: BTN
menu_playlist.btn_playlist01: BTN
menu_playlist.btn_playlist01.text:
menu_playlist.btn_playlist02: BTN
menu_playlist.btn_playlist02.text:
menu_playlist.btn_playlist03: BTN
menu_playlist.btn_playlist03.text:
menu_playlist.btn_playlist04: BTN
menu_playlist.btn_playlist04.text:
menu_playlist.btn_back: BTN
menu_skipcutscene: MENU
menu_skipcutscene.btn_MENU_SKIP: idle pressed released
menu_counters: MENU
menu_counters.counters:
menu_counters.object_name:
flush_text:
"""

HUD_COMMANDS = """HUDattack HUDinteract HUDspell HUDspellRelease HUDpotion HUDskill HUDskillRelease
PushState PushMenu SkipScript PopMenu GetString2"""

MOVIE2 = """
menu_WorldMapNew: MENU
LOCATION Catacombs
LOCATION Village
LOCATION Marsh
LOCATION Tower
menu_Merchant: MENU
menu_Merchant.Gold.value:
menu_Merchant.btn_MENU_BUY: BTN
menu_Merchant.btn_MENU_SELL: BTN
menu_Merchant.btn_MENU_CLOSE: BTN
menu_MerchantBuy: MENU
ITEMVIEW menu_MerchantBuy
menu_MerchantBuy.btn_transaction: BTN
menu_MerchantBuy.btn_transaction.text:
menu_MerchantBuy.btn_transaction.value:
menu_MerchantSell: MENU
ITEMVIEW menu_MerchantSell
menu_MerchantSell.btn_transaction: BTN
menu_MerchantSell.btn_transaction.text:
menu_MerchantSell.btn_transaction.value:
menu_confirm: MENU
menu_confirm.btn_MENU_YES: BTN
menu_confirm.btn_MENU_NO: BTN
menu_confirm.confirm_text.text:
flush_text:
"""

MOVIE2_COMMANDS = """GetString2 PopMenu PopAllAbove PushMenu PopAllMenu CenterOn CenterClip IsMapLocLocked
IsMapLocSeen SetMapLocSeen WM_setlevel"""

CLASSES = ("warrior", "mage", "rogue")
SKILL_IMAGES = ["blank"] + ["skill%02d_%s" % (n, c) for n in range(1, 16) for c in CLASSES]
KEYS = "ABCDEFGHIJKLMNOPQRSTUVWXYZ"


CATEGORIES = "Torso MainHand OffHand Feet Hands Ring1 Ring2 Waist Head Potions"


def _item_view(menu):
    """The category trio, the item list and the item texts the inventory details and the
    merchant's pages share."""
    out = {menu + ".btn_left": BTN, menu + ".btn_right": BTN,
           menu + ".btn_left.btimg": CATEGORIES, menu + ".current.btimg": CATEGORIES,
           menu + ".btn_right.btimg": CATEGORIES, menu + ".category_title.text": "",
           menu + ".list.btn_PrevEntry": BTN, menu + ".list.btn_NextEntry": BTN,
           menu + ".avatarpane": ""}
    for t in ("inventory item name", "inventory item description", "equipped item name",
              "equipped item description"):
        out["%s.%s.text" % (menu, t)] = ""
    # The selected row's entry in the middle; the others in the list's two halves, which
    # the game slides when the list scrolls.
    for half in ("list_upper", "list_lower"):
        out["%s.list.%s" % (menu, half)] = "idle scroll_up scroll_down"
    for i in range(6):
        e = entry_path(menu, i)
        out.update({e: "", e + ".text": "", e + ".multiplier.value": "",
                    e + ".new_item": "activated deactivated locked"})
    return out


def entry_path(menu, i):
    """The path of the list's entry i (of six; entry02 is the centre)."""
    half = "list_upper." if i < 2 else "list_lower." if i > 2 else ""
    return "%s.list.%sentry%02d" % (menu, half, i)


def _expand(text, prefix=""):
    clips = {}
    for line in text.strip().splitlines():
        line = line.strip()
        words = line.split()
        more = {}
        if line == "KEYS":
            more = {"menu_EnterName.KeyBoard.UpperCase.btn_KEY_" + k: BTN for k in KEYS}
        elif words[0] == "PROPS":
            for p in words[2:]:
                more[words[1] + "." + p] = ""
                more[words[1] + "." + p + ".value"] = ""
        elif words[0] == "SLOTS":
            for slot in words[2:]:
                b = words[1] + ".btn_" + slot
                more.update({b: BTN, b + ".text": "", b + ".btfill": "none common magic rare epic"})
        elif words[0] == "ITEMVIEW":
            more = _item_view(words[1])
        elif words[0] == "ENTRIES":
            for i in range(int(words[3])):
                b = "%s.%s%02d" % (words[1], words[2], i)
                more.update({b: BTN, b + ".text": ""})
        elif words[0] == "LOCATION":
            b = "menu_WorldMapNew.btn_" + words[1]
            more = {b: BTN, b + ".building.btimg": "unlocked seen locked",
                    b + ".building.location.text": ""}
        elif line == "SKILLS":
            for n in range(1, 16):
                b = "menu_SkillTreeSheet.buttons.btn_skill%02d_dragable" % n
                more.update({b: BTN, b + ".btimg": "SKILLIMAGES", b + ".cnt.value": "",
                             b + ".untrained": "", b + ".locked": ""})
        if more:
            for path, labels in more.items():
                clips[prefix + path] = _labels(labels)
            continue
        path, _, labels = line.partition(":")
        clips[prefix + path.strip()] = _labels(labels)
    return clips


def _labels(text):
    words = []
    for w in text.split():
        words += {"MENU": MENU, "BTN": BTN, "OPTION": OPTION,
                  "SKILLIMAGES": " ".join(SKILL_IMAGES)}.get(w, w).split()
    return words


def movies():
    """{movie file: {"clips": {path: {"labels": [...]}}, "commands": [...], "loops": [...],
    "patterns": {...}}}"""
    m0 = _expand(START_UP)
    m0.update(_expand(CHARACTER_SHEETS_MORE))
    m0["flush_text"] = []
    hud = {}
    for n in range(4):
        layout = "menu_HUD_%d" % n
        hud[layout] = MENU.split()
        hud.update(_expand(HUD_LAYOUT, layout + "."))
        # Styles 0 and 2 (clips menu_HUD_0 and menu_HUD_1) slide their skills; the others
        # have three skill buttons.
        hud.update(_expand(SKILLS_SLIDING if n in (0, 1) else SKILLS_CLICKED, layout + "."))
    for a in ANIMS:
        hud[a] = []
        hud[a + "." + a[5:] + "_text"] = []
    hud.update(_expand(HUD_OTHERS))
    m1 = _expand(MOVIE2)
    m1.update(_expand(MERCHANT_MORE))

    # Every menu clip ends with its own text flush marker.
    for clips in (m0, hud, m1):
        for path in [p for p in clips if "." not in p and p.startswith("menu_")]:
            clips[path + ".flush_text"] = []

    def pack(clips, commands, loops=(), patterns=None):
        return {"clips": {p: ({"labels": lb} if lb else {}) for p, lb in sorted(clips.items())},
                "commands": sorted(set(commands.split())), "loops": list(loops),
                "patterns": patterns or {}}
    return {
        "menus/ZRMenus_JP.swf": pack(m0, START_UP_COMMANDS, patterns={"cp": "Sheet"}),
        "menus/ZRMenus2_JP.swf": pack(m1, MOVIE2_COMMANDS),
        "menus/ZRHUD_JP.swf": pack(hud, HUD_COMMANDS,
                                   patterns={"anim_": "", "_text": "anim_"}),
    }


# ---- Merchant and character sheets ------------------------------------------------------
# The list rows carry the row states the merchant (and the inventory details) send them to;
# the character sheets show property displays of every kind; the faery tutorial has three
# pages.
ROW_STATES = "deactivated activated locked"
CHARACTER_SHEETS_MORE = "\n".join(
    ["%s: %s" % (entry_path("menu_InventorySheetDetails", i), ROW_STATES) for i in range(6)] +
    ["menu_CharacterSheet.cp_KillCount:", "menu_CharacterSheetStats.cpi_Stat_Points:",
     "menu_CharacterSheetStats.cpx_Ornament:"])
MERCHANT_MORE = "\n".join("%s: %s" % (entry_path(m, i), ROW_STATES)
                          for m in ("menu_MerchantBuy", "menu_MerchantSell") for i in range(6))


def write(folder):
    """The manifests as JSON (one per movie, for swfgen.lint) and as plain lines for the
    kit's tests: `clip <movie> <path>`, `label <movie> <path> <label>`, `command <movie>
    <command>`."""
    import os
    os.makedirs(folder, exist_ok=True)
    lines = []
    for movie, m in sorted(movies().items()):
        base = os.path.basename(movie)[:-4]
        with open(os.path.join(folder, base + ".json"), "w", encoding="utf-8") as f:
            json.dump(m, f, indent=1, sort_keys=True)
        for path, entry in sorted(m["clips"].items()):
            lines.append("clip %s %s" % (movie, path.replace(" ", "\\s")))
            for label in entry.get("labels", []):
                lines.append("label %s %s %s" % (movie, path.replace(" ", "\\s"), label))
        for c in m["commands"]:
            lines.append("command %s %s" % (movie, c))
    with open(os.path.join(folder, "menus.txt"), "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")
