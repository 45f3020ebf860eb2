"""Movies of the menu command tests, written with the project's SWF writer:

    /usr/bin/python3 menu_command_fixtures.py OUTPUT_FOLDER

commands.swf  480x320. Menu clips "menu_Commands", "menu_EnterName", "menu_About",
              "menu_Ingame", "menu_Other", "menu_Cheats", "menu_language" and
              "menu_StringLoading" (each with the menu labels and onPush / onPop).
              "menu_Commands" holds:
                "option_VolumeFX"   labels idle, onIncOption, onDecOption; "setting" and
                                    "btn_label" each holding an edit text "text"
                "option_Vibration"  labels idle, true, false, toggle_on, toggle_off,
                                    onToggleOption; "setting" holding "text"
                "btn_image"         labels a, b, c
                "anim"              labels idle, play
                "title"             an edit text
              The root defines _root.runTable(): every row of TABLE is sent with fscommand
              (GetURL2, so command and argument are computed), after _root.retval was set to
              "unset"; "<command>=<retval>;" is appended to _root.results for each row.
badargs.swf   The same clips; the root's first frame sends every command of COMMANDS with
              each argument of BAD_ARGUMENTS (missing, empty, "undefined", huge and
              malformed), and appends each retval to _root.answers (one "|"-ended entry per
              command sent). badargs_count.txt holds the number of commands sent.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "..", "tools"))

from swfgen import macros  # noqa: E402
from swfgen.avm1 import UNDEFINED, Asm  # noqa: E402
from swfgen.bits import twips  # noqa: E402
from swfgen.components import Kit, MENU_LABELS  # noqa: E402
from swfgen.fonts import device_font  # noqa: E402
from swfgen.macros import Binary, Member, Var, concat, root  # noqa: E402
from swfgen.records import Matrix  # noqa: E402
from swfgen.tags import DefineSprite, Movie  # noqa: E402

# Every command the dispatcher knows, with the suffixes its prefix rows take.
COMMANDS = [
    "PushMenu", "PopMenu", "PopAllAbove", "PopAllMenu", "SwitchMenu", "PushState", "SetFocus",
    "PlaySoundFX", "PlayMusic", "StopMusic", "StartGame", "ReturnToGame", "ContinueGame",
    "SetSaveSlot", "SetPlayerClass", "SetDifficulty", "SetPlayerName", "IsSaveSlotValid",
    "GetSaveSlot", "ResetSaveFile", "SkipScript", "skipscript", "GoToMainMenuAndLoad",
    "GoToMainMenu", "LoadLevel", "LoadLevel2", "EndLoading", "LoadWorldMap", "IsMapLocLocked",
    "ExitGame", "SetBtnImage", "GetCharProp", "SetText", "SetText2", "GetString", "GetString2",
    "GetParsedString2", "GetPlayerName", "GetPlayerClass", "GetPlayerClass2",
    "GetHasTwoHandWeapon", "GetHasMainHandWeapon", "GetHasOffHandWeapon", "GetNumPotions",
    "AssignPoint", "AutoEquipSlot", "AutoEquipSlotX", "EquipSkill", "EquipSkill0",
    "EquipSkill99999999999", "EquipSkill-1", "IncSkill", "IncSkillX", "ResetDraggablePosition",
    "IncOption", "IncOptionX", "DecOption", "ToggleOption", "SetOption", "GetOption",
    "SetLanguage", "IsAsianFontEnabled", "IsAsianFontE", "SaveOptions", "LoadOptions",
    "PlayAnim", "GotoFrame", "LaunchTwitter", "NoSuchCommand", "",
]

HUGE = "A" * 5000
LONG_PART = "p" * 64
BAD_ARGUMENTS = [
    None,              # missing: an unset variable
    "", "undefined", HUGE, HUGE + "|" + HUGE, LONG_PART + "|x", "x|" + LONG_PART,
    "|", "||", "a|", "|b", "-1", "-2147483649", "99999999999999999999", "4294967296",
    " 3", "3 ", "0x10", "1e3", "option_", "option", "opt", "%s%s%n%d", "menu_EnterName",
    "menu_Ingame", "title|" + LONG_PART, "btn_image|no_such_label", "no.such.clip|a",
    "..|..", "\u65e5\u672c\u8a9e|\u65e5\u672c", "ALL", "Str", "NaN",
]


def at(x, y):
    return Matrix.move(twips(x), twips(y))


def holder(m, content):
    sp = DefineSprite()
    for character, depth, kw in content:
        sp.place(character, depth, **kw)
    sp.show_frame()
    return m.define(sp)


def clips(m, k):
    """The menu clips both movies share."""
    font = m.define(device_font("Komatuna P"))
    field = k.text(font, 200, 30, 16, "")
    setting = holder(m, [(field, 1, {"name": "text"})])
    label = holder(m, [(field, 1, {"name": "text"})])
    volume = k.segments(("idle", "onIncOption", "onDecOption"), [
        (k.rect(100, 20, (255, 0, 0)), 1, {}),
        (setting, 2, {"name": "setting"}),
        (label, 3, {"name": "btn_label", "matrix": at(0, 30)})])
    vibration = k.segments(("idle", "true", "false", "toggle_on", "toggle_off", "onToggleOption"), [
        (k.rect(100, 20, (0, 255, 0)), 1, {}),
        (setting, 2, {"name": "setting"})])
    image = k.segments(("a", "b", "c"), [(k.rect(40, 40, (0, 0, 255)), 1, {})])
    anim = k.segments(("idle", "play"), [(k.rect(40, 40, (255, 255, 0)), 1, {})])
    commands = k.menu([
        (volume, 1, {"name": "option_VolumeFX", "matrix": at(10, 10)}),
        (vibration, 2, {"name": "option_Vibration", "matrix": at(10, 80)}),
        (image, 3, {"name": "btn_image", "matrix": at(200, 10)}),
        (anim, 4, {"name": "anim", "matrix": at(260, 10)}),
        (field, 5, {"name": "title", "matrix": at(200, 100)})])
    m.place(commands, 2, name="menu_Commands")
    for depth, name in enumerate(("menu_EnterName", "menu_About", "menu_Ingame", "menu_Other", "menu_Cheats",
                                   "menu_language", "menu_StringLoading"), 3):
        m.place(k.menu([(k.rect(20, 20, (128, 128, 128)), 1, {})]), depth, name=name)


def send(a, command, argument):
    """fscommand with both parts computed (GetURL2), after retval was reset."""
    macros.set_member(a, Var("_root"), "retval", "unset")
    a.push("FSCommand:" + command)
    if argument is None:
        Var("no_such_variable").emit(a)
    else:
        a.push(argument)
    a.get_url2(0)


def commands_movie(table):
    m = Movie()
    k = Kit(m)
    m.place(k.rect(480, 320, (0, 0, 0)), 1)
    clips(m, k)

    def run(f):
        macros.set_member(f, Var("_root"), "results", "")
        for command, argument in table:
            send(f, command, argument)
            macros.set_member(f, Var("_root"), "results",
                              concat(root("results"), command + "=", root("retval"), ";"))

    a = Asm(pool=True)
    macros.on(a, Var("_root"), "runTable", run)
    a.stop()
    m.action(a)
    m.show_frame()
    return m


def array(a, name, values):
    """A variable holding an array literal; None becomes undefined."""
    a.push(name)
    for v in reversed(values):
        a.push(UNDEFINED if v is None else v)
    a.push(len(values))
    a.init_array()
    a.set_variable()


def badargs_movie(commands=COMMANDS, answers=True):
    """Two loops over the command and argument arrays, so the movie stays small enough to be
    a fuzzing seed. Without answers the retvals are not collected: the fuzzing seeds send a
    few commands each and skip the growing string, whose copies would be most of their time."""
    m = Movie()
    k = Kit(m)
    m.place(k.rect(480, 320, (0, 0, 0)), 1)
    clips(m, k)
    a = Asm(pool=True)
    array(a, "cmds", commands)
    array(a, "args", BAD_ARGUMENTS)
    macros.set_member(a, Var("_root"), "answers", "")
    macros.set_var(a, "i", 0)

    def each_command(b):
        macros.set_var(b, "j", 0)
        macros.while_(b, Binary("<", Var("j"), Member(Var("args"), "length")), each_argument)
        macros.set_var(b, "i", Binary("+", Var("i"), 1))

    def each_argument(b):
        macros.set_member(b, Var("_root"), "retval", "unset")
        concat("FSCommand:", Member(Var("cmds"), Var("i"))).emit(b)
        Member(Var("args"), Var("j")).emit(b)
        b.get_url2(0)
        if answers:
            macros.set_member(b, Var("_root"), "answers",
                              concat(root("answers"), Binary("+", root("retval"), ""), "|"))
        macros.set_var(b, "j", Binary("+", Var("j"), 1))

    macros.while_(a, Binary("<", Var("i"), Member(Var("cmds"), "length")), each_command)
    a.stop()
    m.action(a)
    m.show_frame()
    return m


# The rows the movie-driven test sends; its C++ side sets the state each row reads.
TABLE = [
    ("GetSaveSlot", ""),
    ("IsSaveSlotValid", "2"),
    ("IsSaveSlotValid", "3"),
    ("IsSaveSlotValid", "-1"),
    ("IsSaveSlotValid", "undefined"),
    ("GetOption", "option_VolumeFX"),
    ("IncOption", "option_VolumeFX"),
    ("GetOption", "option_VolumeFX"),
    ("ToggleOption", "option_Vibration"),
    ("GetOption", "option_Vibration"),
    ("IsAsianFontEnabled", ""),
    ("GetPlayerName", "2"),
    ("GetPlayerName", "3"),
    ("NoSuchCommand", "x"),
]


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, "commands.swf"), "wb") as f:
        f.write(commands_movie(TABLE).bytes())
    with open(os.path.join(out, "badargs.swf"), "wb") as f:
        f.write(badargs_movie().bytes())
    with open(os.path.join(out, "badargs_count.txt"), "w") as f:
        f.write("%d\n" % (len(COMMANDS) * len(BAD_ARGUMENTS)))


if __name__ == "__main__":
    main()
