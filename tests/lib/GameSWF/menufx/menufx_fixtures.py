"""Movies of the menu layer's tests, written with the project's SWF writer:

    /usr/bin/python3 menufx_fixtures.py OUTPUT_FOLDER
    /usr/bin/python3 menufx_fixtures.py --check     (yaswfp reads each movie as written)

menus.swf   480x320, black backdrop. Every labelled segment ends with stop().
            "menu_A" (menu labels show, hide, focus_in, focus_out) at (0,0): "btn_a" (button
              labels, red 100x40 at 20,20), "btn_plain" (labels idle and show only, green
              100x40 at 20,100), "plain" (a sprite without "btn" in its name, blue 100x40 at
              20,180) and "list" holding "btn_NextEntry" (yellow 40x40 at 300,20)
            "menu_B" (menu labels) at (0,0): "btn_b" (button labels, white 100x40 at 200,100);
              frame 0 defines btn_b.onRelease sending fscommand "Released" with the clip's name
            "menu_C" (labels show and hide only): "btn_c"
            "tree": "x" holding "btn_back" and "deep" holding "btn_back"; then two children
              both named "btn_entry" (depths 3 and 4)
            "zone" at (300,200): "btn_zone" holding a 150x100 rect and a 30x30 "hitzone" child
            "deep0": 40 sprites nested, deep0 holding deep1 ... deep39 holding "leaf"
            "texts" at (20,20): "label", an edit text in "Komatuna P" at 16 px reading "AB",
              with a glow (blur 3.7 by 5.2) and a drop shadow (blur 2 by 4)
            "outer" at (20,20): "inner" holding a 10x10 rect drawn at (100,40)
            "long": a clip named with 150 "L" holding one named with 150 "M"
            frame 0 of the root sends fscommand "Loaded" with argument "menus"
other.swf   a root frame sending fscommand "Loaded" with argument "other"
bitmaps.swf two lossless bitmaps (8x8 and 16x4 checkers) defined and never placed
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "tools"))

from swfgen import macros  # noqa: E402
from swfgen import fixture_movies  # noqa: E402
from swfgen.avm1 import Asm  # noqa: E402
from swfgen.bitmaps import DefineBitsLossless, checker  # noqa: E402
from swfgen.bits import twips  # noqa: E402
from swfgen.components import Kit, MENU_LABELS  # noqa: E402
from swfgen.macros import Member, Reg  # noqa: E402
from swfgen.fonts import device_font  # noqa: E402
from swfgen.records import Filter, Matrix  # noqa: E402
from swfgen.tags import DefineSprite, Movie  # noqa: E402


def at(x, y):
    return Matrix.move(twips(x), twips(y))


def holder(m, content):
    sp = DefineSprite()
    for character, depth, kw in content:
        sp.place(character, depth, **kw)
    sp.show_frame()
    return m.define(sp)


def menus():
    m = Movie()
    k = Kit(m)
    m.place(k.rect(480, 320, (0, 0, 0)), 1)
    btn_a = k.button(100, 40, (255, 0, 0))
    btn_plain = k.segments(("idle", "show"), [(k.rect(100, 40, (0, 255, 0)), 1, {})])
    plain = holder(m, [(k.rect(100, 40, (0, 0, 255)), 1, {})])
    btn_next = k.button(40, 40, (255, 255, 0))
    lst = holder(m, [(btn_next, 1, {"name": "btn_NextEntry", "matrix": at(300, 20)})])
    menu_a = k.segments(MENU_LABELS, [
        (btn_a, 1, {"name": "btn_a", "matrix": at(20, 20)}),
        (btn_plain, 2, {"name": "btn_plain", "matrix": at(20, 100)}),
        (plain, 3, {"name": "plain", "matrix": at(20, 180)}),
        (lst, 4, {"name": "list"})])
    m.place(menu_a, 2, name="menu_A")

    btn_b = k.button(100, 40, (255, 255, 255))

    def b_script(a):
        macros.on(a, macros.path("btn_b"), "onRelease", lambda f: macros.fscommand(
            f, "Released", Member(Reg(f.reg("this")), "_name")))
    menu_b = k.segments(MENU_LABELS, [(btn_b, 1, {"name": "btn_b", "matrix": at(200, 100)})], b_script)
    m.place(menu_b, 3, name="menu_B")

    btn_c = k.button(100, 40, (0, 255, 255))
    menu_c = k.segments(("show", "hide"), [(btn_c, 1, {"name": "btn_c", "matrix": at(20, 250)})])
    m.place(menu_c, 4, name="menu_C")

    small = k.rect(10, 10, (128, 128, 128))
    deep = holder(m, [(small, 1, {"name": "btn_back"})])
    x = holder(m, [(small, 1, {"name": "btn_back"}), (deep, 2, {"name": "deep"})])
    tree = holder(m, [(x, 1, {"name": "x"}), (small, 3, {"name": "btn_entry"}),
                      (small, 4, {"name": "btn_entry", "matrix": at(50, 0)})])
    m.place(tree, 5, name="tree", matrix=at(0, 400))

    zone = holder(m, [(k.rect(150, 100, (255, 0, 255)), 1, {}),
                      (k.rect(30, 30, (0, 0, 0)), 2, {"name": "hitzone"})])
    zone_holder = holder(m, [(zone, 1, {"name": "btn_zone"})])
    m.place(zone_holder, 6, name="zone", matrix=at(300, 200))

    inner = holder(m, [(small, 1, {"name": "leaf"})])
    for n in range(39, 0, -1):
        inner = holder(m, [(inner, 1, {"name": "deep%d" % n})])
    m.place(inner, 7, name="deep0", matrix=at(0, 500))

    font = m.define(device_font("Komatuna P"))
    label = k.text(font, 200, 30, 16, "AB")
    glowing = holder(m, [(label, 1, {"name": "label", "filters": [
        Filter.glow((255, 255, 0, 255), 3.7, 5.2, 2.0),
        Filter.drop_shadow((0, 0, 0, 255), 2, 4, 0.785398, 4.0)]})])
    m.place(glowing, 8, name="texts", matrix=at(20, 20))
    inner_pos = holder(m, [(k.rect(10, 10, (1, 2, 3), x=100, y=40), 1, {})])
    outer_pos = holder(m, [(inner_pos, 1, {"name": "inner"})])
    m.place(outer_pos, 9, name="outer", matrix=at(20, 20))

    long_inner = holder(m, [(small, 1, {"name": "M" * 150})])
    m.place(holder(m, [(long_inner, 1, {"name": "L" * 150})]), 10, name="long", matrix=at(0, 600))

    a = Asm(pool=True)
    macros.fscommand(a, "Loaded", "menus")
    m.action(a)
    m.show_frame()
    return m


def other():
    m = Movie()
    k = Kit(m)
    m.place(k.rect(480, 320, (0, 0, 0)), 1)
    a = Asm(pool=True)
    macros.fscommand(a, "Loaded", "other")
    m.action(a)
    m.show_frame()
    return m


def bitmaps():
    m = Movie()
    k = Kit(m)
    m.place(k.rect(480, 320, (0, 0, 0)), 1)
    m.define(DefineBitsLossless(checker(8, 8, 2, (255, 0, 0, 255), (0, 0, 255, 255))))
    m.define(DefineBitsLossless(checker(16, 4, 4, (0, 255, 0, 255), (255, 255, 255, 255))))
    m.show_frame()
    return m


MOVIES = (("menus", menus), ("other", other), ("bitmaps", bitmaps))


if __name__ == "__main__":
    fixture_movies.main(MOVIES)
