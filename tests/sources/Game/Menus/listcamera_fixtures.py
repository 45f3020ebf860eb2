"""Movies of the list model, property field and menu camera tests, written with the project's
SWF writer:

    /usr/bin/python3 listcamera_fixtures.py OUTPUT_FOLDER
    /usr/bin/python3 listcamera_fixtures.py --check     (yaswfp reads each movie as written)

lists.swf   480x320, black backdrop; "menu_List" (menu labels) holding
              "list", "list_upper" and "list_lower": sprites with the labels idle, scroll_up
                and scroll_down (two frames each, stop at the end of each);
              "btn_down" and "btn_up": buttons (button labels, with disabled and activated);
              property fields, each a sprite holding an edit text "value" in Komatuna P:
                "cp_Level", "cpp_Rating_Critical", "cpb_Stat_Strength", "cp_XP" (its
                text field named "text") and "cpNoUnderscore";
              "cpi_Level": a sprite of 60 frames with a stop on each, no text;
            "menu_Loading" and "menu_StringLoading": menu clips without any of the clips the
              loading screens look for.
camera.swf  480x320, black backdrop; "map": a 960x640 clip of four 480x320 quadrants, red
              top left, green top right, blue bottom left, white bottom right, at (0, 0);
              "small": a 200x100 grey clip at (100, 100); "far": a 10x10 clip placed at
              (1000000, 1000000) pixels.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "tools"))

from swfgen import fixture_movies  # noqa: E402
from swfgen.avm1 import Asm  # noqa: E402
from swfgen.bits import twips  # noqa: E402
from swfgen.components import Kit, MENU_LABELS  # noqa: E402
from swfgen.fonts import device_font  # noqa: E402
from swfgen.records import Matrix  # noqa: E402
from swfgen.tags import DefineSprite, Movie  # noqa: E402

LIST_LABELS = ("idle", "scroll_up", "scroll_down")


def at(x, y):
    return Matrix.move(twips(x), twips(y))


def holder(m, content):
    sp = DefineSprite()
    for character, depth, kw in content:
        sp.place(character, depth, **kw)
    sp.show_frame()
    return m.define(sp)


def frames(m, count, content):
    """A sprite of `count` frames, each with a stop()."""
    sp = DefineSprite()
    for character, depth, kw in content:
        sp.place(character, depth, **kw)
    for _ in range(count):
        a = Asm()
        a.stop()
        sp.action(a)
        sp.show_frame()
    return m.define(sp)


def lists():
    m = Movie()
    k = Kit(m)
    m.place(k.rect(480, 320, (0, 0, 0)), 1)
    font = m.define(device_font("Komatuna P"))
    row = k.rect(200, 20, (40, 40, 80))
    content = []
    for i, name in enumerate(("list", "list_upper", "list_lower")):
        clip = k.segments(LIST_LABELS, [(row, 1, {})], frames_per_label=2)
        content.append((clip, i + 1, {"name": name, "matrix": at(20, 20 + 30 * i)}))
    content.append((k.button(40, 40, (255, 255, 0)), 4, {"name": "btn_down", "matrix": at(300, 20)}))
    content.append((k.button(40, 40, (0, 255, 255)), 5, {"name": "btn_up", "matrix": at(300, 80)}))
    fields = (("cp_Level", "value"), ("cpp_Rating_Critical", "value"), ("cpb_Stat_Strength", "value"),
              ("cp_XP", "text"), ("cpNoUnderscore", "value"))
    for i, (name, field) in enumerate(fields):
        text = k.text(font, 120, 20, 14, "-")
        clip = holder(m, [(text, 1, {"name": field})])
        content.append((clip, 6 + i, {"name": name, "matrix": at(20, 120 + 24 * i)}))
    content.append((frames(m, 60, [(k.rect(10, 10, (255, 0, 0)), 1, {})]), 12,
                    {"name": "cpi_Level", "matrix": at(400, 200)}))
    m.place(k.menu(content, labels=MENU_LABELS), 2, name="menu_List")
    m.place(k.menu([(k.rect(10, 10, (9, 9, 9)), 1, {})]), 3, name="menu_Loading")
    m.place(k.menu([(k.rect(10, 10, (9, 9, 9)), 1, {})]), 4, name="menu_StringLoading")
    m.show_frame()
    return m


def camera():
    m = Movie()
    k = Kit(m)
    m.place(k.rect(480, 320, (0, 0, 0)), 1)
    quadrants = [((255, 0, 0), 0, 0), ((0, 255, 0), 480, 0), ((0, 0, 255), 0, 320), ((255, 255, 255), 480, 320)]
    tiles = [(k.rect(480, 320, c, x=x, y=y), i + 1, {}) for i, (c, x, y) in enumerate(quadrants)]
    m.place(holder(m, tiles), 2, name="map")
    m.place(holder(m, [(k.rect(200, 100, (128, 128, 128)), 1, {})]), 3, name="small", matrix=at(100, 100))
    m.place(holder(m, [(k.rect(10, 10, (1, 2, 3)), 1, {})]), 4, name="far", matrix=at(1000000, 1000000))
    m.show_frame()
    return m


MOVIES = (("lists", lists), ("camera", camera))


if __name__ == "__main__":
    fixture_movies.main(MOVIES)
