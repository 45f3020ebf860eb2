"""A full-screen menu-like movie for the drawing benchmark, written with the project's SWF
writer: a backdrop and 200 shapes (panels, rounded buttons, circles, gradient bars) in ten
row sprites of twenty.

    /usr/bin/python3 menu_movie.py OUTPUT.swf
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))

from swfgen.bits import twips  # noqa: E402
from swfgen.records import FillStyle, Matrix  # noqa: E402
from swfgen.shapes import Shape  # noqa: E402
from swfgen.tags import DefineShape, DefineSprite, Movie  # noqa: E402


def main(out):
    m = Movie()
    back = Shape()
    back.rect(0, 0, twips(480), twips(320), fill1=back.add_fill(FillStyle.solid((20, 24, 40))))
    m.place(m.define(DefineShape(back, 3)), 1)
    kinds = []
    for k in range(4):
        s = Shape()
        color = (60 + 40 * k, 120, 200 - 30 * k, 255)
        if k == 0:
            s.rect(0, 0, twips(40), twips(24), fill1=s.add_fill(FillStyle.solid(color)))
        elif k == 1:
            s.rounded_rect(0, 0, twips(40), twips(24), twips(6), fill1=s.add_fill(FillStyle.solid(color)))
        elif k == 2:
            s.circle(twips(12), twips(12), twips(12), fill1=s.add_fill(FillStyle.solid(color)))
        else:
            grad = FillStyle.linear([(0, (255, 255, 255, 255)), (255, color)],
                                    Matrix.scaled(40 / 1638.4 * 20, 1, twips(20), 0))
            s.rect(0, 0, twips(40), twips(8), fill1=s.add_fill(grad))
        kinds.append(m.define(DefineShape(s, 3)))
    depth = 2
    for row in range(10):
        sp = DefineSprite()
        for col in range(20):
            sp.place(kinds[(row + col) % 4], col + 1, matrix=Matrix.move(twips(col * 24), 0))
        sp.show_frame()
        clip = m.define(sp)
        m.place(clip, depth, name="row%02d" % row, matrix=Matrix.move(0, twips(row * 32)))
        depth += 1
    m.show_frame()
    with open(out, "wb") as f:
        f.write(m.bytes())


if __name__ == "__main__":
    main(sys.argv[1])
