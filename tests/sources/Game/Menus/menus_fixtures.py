#!/usr/bin/env python3
"""The data folder of the menu tests, written with the project's own writers:

    /usr/bin/python3 menus_fixtures.py OUT_DIR

OUT_DIR/PyData, OUT_DIR/text   the design writer's test set (tools/designdata) with the menu
                               texts below: symbolic names S0..S3 (sheet 2, entries 0..3) and a
                               600-character name (entry 4), their English texts, the option
                               toggle texts (string ids 12301, 12302), the About template
                               (24727) and option labels (sheet 2, entries 20 and 21)
OUT_DIR/menus/ZR*.swf          the game's three sample menu movies (tools/swfgen/menus)
OUT_DIR/Komatuna P.ttf         the movies' font, from Debian's fonts-komatuna as in the sample
OUT_DIR/menus/test/base.swf    480x320, black. Every menu clip has the menu labels, and
                               onPush / onPop functions that count into the clip's members
                               "pushes" and "pops".
    "menu_Loc"   localisation: "btn_S0" (holding edit text "text"), a clip "S0" (holding
                 "text"), "S1" (holding "text") beside an edit text also named "S1", an edit
                 text "S2", and "btn_X" (a 40x40 button at 400,10)
    "menu_Opt"   options: "option_VolumeFX" (slider), "option_HUDStyle" (list),
                 "option_AutoOrientation" (toggle, labels toggle_on / toggle_off), each with
                 "setting.text" and "btn_label.text"; "option_Unknown" (no saved option)
    "menu_Dead"  at (100,50): "zones" at (20,10) holding "deadzone_a" (a 50x40 rectangle drawn
                 at 30,20), and "btn_d" (red 100x60 at 0,0 of the menu)
    "flush_text" a marker clip
OUT_DIR/menus/test/second.swf  "menu_Two" holding "btn_two" (green 200x200 at 0,0);
                               "menu_Loc" (a duplicate name of base.swf)
OUT_DIR/menus/test/hud.swf     "menu_HudA" holding "btn_hud" (blue 480x320); "menu_HudB"
OUT_DIR/menus/test/faults.swf  "menu_Faulty": two frames that loop, the first running a Push
                               whose length runs past the end of its block (a fault at every
                               pass); "deep0": 34 named sprites nested, deep0 holding deep1 ...
                               deep33 (deep31 and below have 32 or more named levels)
"""
import os
import shutil
import subprocess
import sys

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", "..", "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tools", "designdata"))
sys.path.insert(0, os.path.join(ROOT, "tools"))

from write_design_data import Writer  # noqa: E402
from schema import PACKS  # noqa: E402
from swfgen import macros  # noqa: E402
from swfgen.avm1 import Asm  # noqa: E402
from swfgen.bits import twips  # noqa: E402
from swfgen.components import Kit, MENU_LABELS  # noqa: E402
from swfgen.fonts import device_font  # noqa: E402
from swfgen.macros import Binary, Member, Reg  # noqa: E402
from swfgen.records import Matrix  # noqa: E402
from swfgen.tags import DefineSprite, Movie  # noqa: E402

LONG_SYMBOL = "L" * 600
SYMBOLS = {0: "S0", 1: "S1", 2: "S2", 3: "S3", 4: LONG_SYMBOL}
TEXTS = {(2, 0): "Text S0", (2, 1): "Text S1", (2, 2): "Text S2", (2, 3): "Text S3",
         (3, 13): "On", (3, 14): "Off", (6, 151): "Credits v%s 100%%", (2, 20): "Effects",
         (2, 21): "Style", (2, 30): "Style A", (2, 31): "Style B", (2, 32): "Style C"}
# GameOptionTable rows: VolumeFX, VolumeMusic, HUDStyle, AutoOrientation, Language.
OPTIONS = {
    0: {"defaultValue": 40, "labelStringId": (2 << 12) | 20, "maxValue": 100, "minValue": 0, "step": 10,
        "optionType": 1, "firstChoiceStringId": -1},
    2: {"defaultValue": 1, "labelStringId": (2 << 12) | 21, "maxValue": 3, "minValue": 0, "step": 1,
        "optionType": 2, "firstChoiceStringId": (2 << 12) | 30},
    3: {"defaultValue": 1, "labelStringId": -1, "maxValue": 1, "minValue": 0, "step": 1,
        "optionType": 0, "firstChoiceStringId": -1},
}


class MenuTextWriter(Writer):
    def sheet_text(self, pack, sheet, i):
        if PACKS[pack] == "sym" and sheet == 2 and i in SYMBOLS:
            return SYMBOLS[i]
        if PACKS[pack] == "en" and (sheet, i) in TEXTS:
            return TEXTS[(sheet, i)]
        return super().sheet_text(pack, sheet, i)


def at(x, y):
    return Matrix.move(twips(x), twips(y))


def holder(m, content, name_script=None):
    sp = DefineSprite()
    for character, depth, kw in content:
        sp.place(character, depth, **kw)
    sp.show_frame()
    return m.define(sp)


def counting_menu(k, content):
    """A menu clip whose onPush and onPop count into this.pushes and this.pops."""
    def count(member):
        return lambda f: macros.set_member(f, Reg(f.reg("this")), member,
                                           Binary("+", Member(Reg(f.reg("this")), member), 1))

    def script(a):
        macros.set_var(a, "pushes", 0)
        macros.set_var(a, "pops", 0)
        macros.define(a, "onPush", count("pushes"))
        macros.define(a, "onPop", count("pops"))
    return k.segments(MENU_LABELS, content, script)


def base_movie():
    m = Movie()
    k = Kit(m)
    m.place(k.rect(480, 320, (0, 0, 0)), 1)
    font = m.define(device_font("Komatuna P"))

    def field(text):
        return k.text(font, 120, 20, 12, text)

    def with_text(name):
        return holder(m, [(field("old " + name), 1, {"name": "text"})])
    loc = counting_menu(k, [
        (with_text("btn_S0"), 1, {"name": "btn_S0"}),
        (with_text("S0"), 2, {"name": "S0"}),
        (with_text("S1"), 3, {"name": "S1"}),
        (field("old field S1"), 4, {"name": "S1"}),
        (field("old S2"), 5, {"name": "S2"}),
        (k.button(40, 40, (255, 255, 0)), 6, {"name": "btn_X", "matrix": at(400, 10)})])
    m.place(loc, 2, name="menu_Loc")

    def option(depth, name, labels=("idle",)):
        inner = holder(m, [(field("old label"), 1, {"name": "text"})])
        clip = k.segments(labels, [(holder(m, [(field("old setting"), 1, {"name": "text"})]), 1,
                                    {"name": "setting"}),
                                   (inner, 2, {"name": "btn_label"})])
        return (clip, depth, {"name": "option_" + name, "matrix": at(20, 20 + 40 * depth)})
    opt = counting_menu(k, [option(1, "VolumeFX"), option(2, "HUDStyle"),
                            option(3, "AutoOrientation", ("toggle_off", "toggle_on")),
                            option(4, "Unknown")])
    m.place(opt, 3, name="menu_Opt")

    zones = holder(m, [(k.rect(50, 40, (0, 0, 255), x=30, y=20), 1, {"name": "deadzone_a"})])
    dead = counting_menu(k, [(k.button(100, 60, (255, 0, 0)), 1, {"name": "btn_d"}),
                             (zones, 2, {"name": "zones", "matrix": at(20, 10)})])
    m.place(dead, 4, name="menu_Dead", matrix=at(100, 50))
    m.place(holder(m, [(k.rect(1, 1, (0, 0, 0)), 1, {})]), 5, name="flush_text")
    m.show_frame()
    return m


def second_movie():
    m = Movie()
    k = Kit(m)
    two = counting_menu(k, [(k.button(200, 200, (0, 255, 0)), 1, {"name": "btn_two"})])
    m.place(two, 1, name="menu_Two")
    m.place(counting_menu(k, []), 2, name="menu_Loc")
    m.show_frame()
    return m


def hud_movie():
    m = Movie()
    k = Kit(m)
    a = counting_menu(k, [(k.button(480, 320, (0, 0, 255)), 1, {"name": "btn_hud"})])
    m.place(a, 1, name="menu_HudA")
    m.place(counting_menu(k, []), 2, name="menu_HudB")
    m.show_frame()
    return m


def faults_movie():
    m = Movie()
    k = Kit(m)
    faulty = DefineSprite()
    faulty.place(k.rect(20, 20, (255, 0, 0)), 1)
    # ActionPush claiming 16 bytes in a block that holds none of them.
    faulty.action(bytes([0x96, 0x10, 0x00, 0x00]))
    faulty.show_frame(2)
    m.place(m.define(faulty), 1, name="menu_Faulty")
    inner = holder(m, [(k.rect(4, 4, (0, 255, 0)), 1, {})])
    for n in range(33, 0, -1):
        inner = holder(m, [(inner, 1, {"name": "deep%d" % n})])
    m.place(inner, 2, name="deep0")
    m.show_frame()
    return m


def main():
    out = sys.argv[1]
    designed = {"GameOptionTable": OPTIONS}
    MenuTextWriter("test", 1, designed).write(out)
    env = dict(os.environ, PYTHONPATH=os.path.join(ROOT, "tools"), PYTHONDONTWRITEBYTECODE="1")
    subprocess.run([sys.executable, "-m", "swfgen.menus", out], env=env, check=True, stdout=subprocess.DEVNULL)
    shutil.copyfile("/usr/share/fonts/truetype/komatuna/komatuna-p.ttf", os.path.join(out, "Komatuna P.ttf"))
    os.makedirs(os.path.join(out, "menus", "test"), exist_ok=True)
    for name, make in (("base", base_movie), ("second", second_movie), ("hud", hud_movie),
                       ("faults", faults_movie)):
        with open(os.path.join(out, "menus", "test", name + ".swf"), "wb") as f:
            f.write(make().bytes())


if __name__ == "__main__":
    main()
