"""Movies of the menu layer's benchmarks, written with the project's SWF writer:

    /usr/bin/python3 menufx_movies.py OUTPUT_FOLDER

menu300.swf   480x320: a backdrop and "menu_Main" (menu labels, each segment stopping) holding
              300 clips: 100 "btn_NNN" button sprites (button labels, a 40x20 rect each) in a
              grid, each with a "label" shape child, and 100 panel shapes
tree2000.swf  "menu_Tree" holding 20 "group_NN" sprites of 10 "row_N" sprites of 10 named
              leaves "item_NN_N_N" each: 2,221 named clips
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))

from swfgen.bits import twips  # noqa: E402
from swfgen.components import Kit  # noqa: E402
from swfgen.records import Matrix  # noqa: E402
from swfgen.tags import DefineSprite, Movie  # noqa: E402


def at(x, y):
    return Matrix.move(twips(x), twips(y))


def menu300():
    m = Movie()
    k = Kit(m)
    m.place(k.rect(480, 320, (20, 24, 40)), 1)
    label = k.rect(30, 8, (255, 255, 255))
    buttons = []
    for i in range(100):
        buttons.append(k.button(40, 20, (60 + (i % 4) * 40, 120, 200), extra=[(label, 3, {"name": "label"})]))
    content = []
    panel = k.rect(44, 24, (40, 40, 60))
    depth = 1
    for i in range(100):
        x, y = 4 + (i % 10) * 47, 4 + (i // 10) * 31
        content.append((panel, depth, {"matrix": at(x - 2, y - 2)}))
        content.append((buttons[i], depth + 1, {"name": "btn_%03d" % i, "matrix": at(x, y)}))
        depth += 2
    menu = k.segments(("show", "hide", "focus_in", "focus_out"), content)
    m.place(menu, 2, name="menu_Main")
    m.show_frame()
    return m


def tree2000():
    m = Movie()
    k = Kit(m)
    leaf = k.rect(4, 4, (200, 200, 200))
    groups = []
    for g in range(20):
        gs = DefineSprite()
        for r in range(10):
            rs = DefineSprite()
            for i in range(10):
                rs.place(leaf, i + 1, name="item_%02d_%d_%d" % (g, r, i))
            rs.show_frame()
            gs.place(m.define(rs), r + 1, name="row_%d" % r)
        gs.show_frame()
        groups.append(m.define(gs))
    tree = DefineSprite()
    for g, gs in enumerate(groups):
        tree.place(gs, g + 1, name="group_%02d" % g)
    tree.show_frame()
    m.place(m.define(tree), 1, name="menu_Tree")
    m.show_frame()
    return m


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for name, make in (("menu300", menu300), ("tree2000", tree2000)):
        with open(os.path.join(out, name + ".swf"), "wb") as f:
            f.write(make().bytes())


if __name__ == "__main__":
    main()
