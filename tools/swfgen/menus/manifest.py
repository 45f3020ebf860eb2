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
menu_Ingame.btn_MENU_CHARACTER: BTN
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
menu_CharacterMenu.btn_MENU_CLOSE: BTN
DialogBox:
DialogBox.dialogBox: scroll hide
DialogBox.title.text:
DialogBox.dialog.text:
DialogBox.avatar:
DialogBox.btn_next: BTN
"""

START_UP_COMMANDS = """SetLanguage SaveOptions GoToMainMenuAndLoad SwitchMenu PushMenu PopMenu
SetSaveSlot IsSaveSlotValid GetSaveSlot ResetSaveFile ContinueGame StartGame SetPlayerName
SetDifficulty IncOption DecOption ToggleOption EndLoading GoToMainMenu LoadWorldMap StopDialog"""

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
menu_confirm: MENU
menu_confirm.btn_MENU_YES: BTN
menu_confirm.btn_MENU_NO: BTN
menu_confirm.confirm_text.text:
flush_text:
"""

MOVIE2_COMMANDS = "GetString2 PopMenu"

CLASSES = ("warrior", "mage", "rogue")
SKILL_IMAGES = ["blank"] + ["skill%02d_%s" % (n, c) for n in range(1, 16) for c in CLASSES]
KEYS = "ABCDEFGHIJKLMNOPQRSTUVWXYZ"


def _expand(text, prefix=""):
    clips = {}
    for line in text.strip().splitlines():
        line = line.strip()
        if line == "KEYS":
            for k in KEYS:
                clips[prefix + "menu_EnterName.KeyBoard.UpperCase.btn_KEY_" + k] = BTN.split()
            continue
        path, _, labels = line.partition(":")
        words = []
        for w in labels.split():
            words += {"MENU": MENU, "BTN": BTN, "OPTION": OPTION,
                      "SKILLIMAGES": " ".join(SKILL_IMAGES)}.get(w, w).split()
        clips[prefix + path.strip()] = words
    return clips


def movies():
    """{movie file: {"clips": {path: {"labels": [...]}}, "commands": [...], "loops": [...],
    "patterns": {...}}}"""
    m0 = _expand(START_UP)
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

    def pack(clips, commands, loops=(), patterns=None):
        return {"clips": {p: ({"labels": lb} if lb else {}) for p, lb in sorted(clips.items())},
                "commands": sorted(set(commands.split())), "loops": list(loops),
                "patterns": patterns or {}}
    return {
        "menus/ZRMenus_JP.swf": pack(m0, START_UP_COMMANDS),
        "menus/ZRMenus2_JP.swf": pack(m1, MOVIE2_COMMANDS),
        "menus/ZRHUD_JP.swf": pack(hud, HUD_COMMANDS,
                                   patterns={"anim_": "", "_text": "anim_"}),
    }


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
