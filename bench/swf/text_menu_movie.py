"""A full-screen menu of texts for the text drawing benchmark, written with the project's SWF
writer: 40 edit texts in the device font "Komatuna P" of 15 characters each (600 glyphs) at
12, 16 and 20 px; the 20 px texts carry one glow filter.

    /usr/bin/python3 text_menu_movie.py OUTPUT.swf
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))

from swfgen.bits import twips  # noqa: E402
from swfgen.fonts import device_font  # noqa: E402
from swfgen.records import Filter, Matrix, Rect  # noqa: E402
from swfgen.tags import Movie  # noqa: E402
from swfgen.text import DefineEditText  # noqa: E402

WORDS = ["Inventory 12345", "Skills & Spells", "Quest log: 7/20", "Options  Sound ",
         "Gold: 1,234,567", "Level 42 Mage  ", "Attack +15 Def ", "Save slot three"]


def main(out):
    m = Movie()
    font = m.define(device_font("Komatuna P"))
    for i in range(40):
        px = (12, 16, 20)[i % 3]
        text = WORDS[i % len(WORDS)]
        assert len(text) == 15
        t = m.define(DefineEditText(Rect(0, twips(230), 0, twips(28)), font=font, height=twips(px),
                                    text=text, color=(255, 255, 255)))
        filters = [Filter.glow((0, 128, 255, 255), 2, 2, 2.0)] if px == 20 else None
        m.place(t, i + 1, name="label%d" % i, filters=filters,
                matrix=Matrix.move(twips(5 + 240 * (i % 2)), twips(4 + 15 * (i // 2))))
    m.show_frame()
    with open(out, "wb") as f:
        f.write(m.bytes())


if __name__ == "__main__":
    main(sys.argv[1])
