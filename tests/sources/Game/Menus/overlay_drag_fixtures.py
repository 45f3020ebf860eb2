"""Movies of the overlay-animation and drag-and-drop tests, written with the project's SWF
writer:

    /usr/bin/python3 overlay_drag_fixtures.py OUTPUT_FOLDER
    /usr/bin/python3 overlay_drag_fixtures.py --check     (yaswfp reads each movie as written)

overlays.swf  480x320 at 25 frames a second, no backdrop. Texts are in the device face
              "Komatuna P".
              "anim_sct_normaldamage" at (10,20): 16 frames; "sct_normaldamage_text", an edit
                text 120x30 at (0,0) at 24 px, white, holding "0"
              "anim_sct_block" at (100,100): 4 frames of a 20x20 grey square, no text clip
              "group" holding "anim_dup" (2 frames, at (1,1)), then "anim_dup" (5 frames, at
                (3,3)) in the root: the same name twice, the later one last in display order
              "anim_two_texts": 3 frames holding "a_text" then "b_text" (edit texts)
              "plain": a sprite whose name has no "anim_"
dragdrop.swf  480x320 at 25 frames a second. Every sprite stops on its frame 0. "menu_Drag"
              at (0,0) holds, by depth:
              1 "slot_drop" at (200,20): 80x80 grey; labels idle, OnDragNDropOver,
                OnDragNDropOut, OnDragNDropSucceed, each frame sending fscommand "DnD" with
                "slot_drop:<label>" and stopping
              2 "plain_drop" at (200,150): 80x80 grey; functions OnDragNDropOver, OnDragNDropOut
                and OnDragNDropDropped sending "DnD" "plain_drop:Over" / ":Out" / ":Dropped"
              3 "btn_item_dragable" at (20,20): 40x40 red; functions Over, Out, Failed and
                Dropped (no Succeed) sending "btn_item_dragable:<name>"
              4 "btn_locked_dragable" at (20,100): 40x40 green, the same functions, and its
                frame 0 sets this.drag_locked = true
              5 "btn_skill01_dragable" at (20,180): 40x40 blue, the same functions
              6 "cover" at (400,250): 40x40 white
              7 "btn_limited_dragable" at (100,250): 40x40 yellow holding "zone_draglimits",
                a 10x10 square at (5,5)
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "tools"))

from swfgen import macros  # noqa: E402
from swfgen import fixture_movies  # noqa: E402
from swfgen.avm1 import Asm  # noqa: E402
from swfgen.bits import twips  # noqa: E402
from swfgen.components import Kit  # noqa: E402
from swfgen.fonts import device_font  # noqa: E402
from swfgen.macros import Const, Member, Var  # noqa: E402
from swfgen.records import Matrix, Rect  # noqa: E402
from swfgen.tags import DefineSprite, Movie  # noqa: E402
from swfgen.text import DefineEditText  # noqa: E402

DND = ("Over", "Out", "Failed", "Dropped")


def at(x, y):
    return Matrix.move(twips(x), twips(y))


def sprite(m, content, frames=1, script=None):
    """A sprite placing `content` on frame 0 and stopping there; `script(asm)` runs first."""
    sp = DefineSprite()
    for character, depth, kw in content:
        sp.place(character, depth, **kw)
    a = Asm(pool=True)
    if script is not None:
        script(a)
    a.stop()
    sp.action(a)
    sp.show_frame(frames)
    return m.define(sp)


def field(m, font, text, w=120, h=30, px=24):
    return m.define(DefineEditText(Rect(0, twips(w), 0, twips(h)), font=font, height=twips(px),
                                   text=text, color=(255, 255, 255)))


def overlays():
    m = Movie(480, 320, 25)
    k = Kit(m)
    font = m.define(device_font("Komatuna P"))
    damage = sprite(m, [(field(m, font, "0"), 1, {"name": "sct_normaldamage_text"})], frames=16)
    m.place(damage, 1, name="anim_sct_normaldamage", matrix=at(10, 20))
    block = sprite(m, [(k.rect(20, 20, (128, 128, 128)), 1, {})], frames=4)
    m.place(block, 2, name="anim_sct_block", matrix=at(100, 100))
    first = sprite(m, [(k.rect(5, 5, (1, 1, 1)), 1, {})], frames=2)
    m.place(sprite(m, [(first, 1, {"name": "anim_dup", "matrix": at(1, 1)})]), 3, name="group")
    second = sprite(m, [(k.rect(5, 5, (2, 2, 2)), 1, {})], frames=5)
    m.place(second, 4, name="anim_dup", matrix=at(3, 3))
    two = sprite(m, [(field(m, font, "1"), 1, {"name": "a_text"}),
                     (field(m, font, "2"), 2, {"name": "b_text", "matrix": at(0, 40)})], frames=3)
    m.place(two, 5, name="anim_two_texts")
    m.place(sprite(m, [(k.rect(5, 5, (3, 3, 3)), 1, {})]), 6, name="plain")
    m.show_frame()
    return m


def dnd_functions(name, which=DND):
    """Functions named OnDragNDrop<event> on the clip's own timeline, each sending "DnD"."""
    def script(a):
        for event in which:
            macros.define(a, "OnDragNDrop" + event,
                          lambda f, e=event: macros.fscommand(f, "DnD", "%s:%s" % (name, e)))
    return script


def labelled_target(m, k):
    sp = DefineSprite()
    for i, label in enumerate(("idle", "OnDragNDropOver", "OnDragNDropOut", "OnDragNDropSucceed")):
        sp.label(label)
        if i == 0:
            sp.place(k.rect(80, 80, (90, 90, 90)), 1)
        a = Asm(pool=True)
        if i:
            macros.fscommand(a, "DnD", "slot_drop:" + label)
        a.stop()
        sp.action(a)
        sp.show_frame()
    return m.define(sp)


def dragdrop():
    m = Movie(480, 320, 25)
    k = Kit(m)
    plain = sprite(m, [(k.rect(80, 80, (90, 90, 90)), 1, {})],
                   script=dnd_functions("plain_drop", ("Over", "Out", "Dropped")))
    item = sprite(m, [(k.rect(40, 40, (255, 0, 0)), 1, {})], script=dnd_functions("btn_item_dragable"))

    def locked_script(a):
        dnd_functions("btn_locked_dragable")(a)
        macros.set_member(a, Var("this"), "drag_locked", Const(True))
    locked = sprite(m, [(k.rect(40, 40, (0, 255, 0)), 1, {})], script=locked_script)
    skill = sprite(m, [(k.rect(40, 40, (0, 0, 255)), 1, {})], script=dnd_functions("btn_skill01_dragable"))
    limits = sprite(m, [(k.rect(10, 10, (0, 0, 0)), 1, {})])
    limited = sprite(m, [(k.rect(40, 40, (255, 255, 0)), 1, {}),
                         (limits, 2, {"name": "zone_draglimits", "matrix": at(5, 5)})])
    menu = sprite(m, [
        (labelled_target(m, k), 1, {"name": "slot_drop", "matrix": at(200, 20)}),
        (plain, 2, {"name": "plain_drop", "matrix": at(200, 150)}),
        (item, 3, {"name": "btn_item_dragable", "matrix": at(20, 20)}),
        (locked, 4, {"name": "btn_locked_dragable", "matrix": at(20, 100)}),
        (skill, 5, {"name": "btn_skill01_dragable", "matrix": at(20, 180)}),
        (k.rect(40, 40, (255, 255, 255)), 6, {"name": "cover", "matrix": at(400, 250)}),
        (limited, 7, {"name": "btn_limited_dragable", "matrix": at(100, 250)})])
    m.place(menu, 1, name="menu_Drag")
    m.show_frame()
    return m


MOVIES = (("overlays", overlays), ("dragdrop", dragdrop))


if __name__ == "__main__":
    fixture_movies.main(MOVIES)
