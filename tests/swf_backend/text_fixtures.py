"""The text drawing test's movie and its references, written with the project's SWF writer and
drawn by ImageMagick with the same TrueType face:

    /usr/bin/python3 text_fixtures.py OUTPUT_FOLDER

text_readback.swf  edit texts in the device font "Komatuna P", white: "latin" (24 px, at 10,10),
                   "japanese" (24 px, at 10,80), "small" (13 px, at 10,150), each 300 x 40 px
text_LINE.raw      ImageMagick's picture of each line alone: 320 x 480 grey bytes, black ground,
                   the text at the field's baseline (gutter 2 px, ascender 902/1024 of the size)
text_lines.txt     per line: name, x, y, size
text_glow.swf      one white edit text "glowing" (24 px, at 10,10) with a green glow (blur 4,
                   strength 2), and text_glow.raw, ImageMagick's picture of the plain line
orange.fnt         a ".fnt" bitmap font (the project's qfnt writer) of the digits, drawn by
                   ImageMagick from Komatuna P at 16 px in orange (255, 128, 0), 16 x 20 pictures,
                   baseline row 16; and bitmap_text.swf, a field "digits" of the device font
                   "Symbol" at 16 px holding "0123456789", at (10, 200)
"""
import os
import subprocess
import sys

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))

from swfgen.bits import twips  # noqa: E402
from swfgen.fonts import KOMATUNA_P, device_font  # noqa: E402
from swfgen.qfnt import QfntGlyph, write_qfnt  # noqa: E402
from swfgen.records import Filter, Matrix, Rect  # noqa: E402
from swfgen.tags import Movie  # noqa: E402
from swfgen.text import DefineEditText  # noqa: E402

LINES = [("latin", 10, 10, 24, "Komatuna 24 Ag"),
         ("japanese", 10, 80, 24, "ひらがなと漢字"),
         ("small", 10, 150, 13, "The quick brown fox")]


def main(out):
    os.makedirs(out, exist_ok=True)
    m = Movie()
    font = m.define(device_font("Komatuna P"))
    rows = []
    for depth, (name, x, y, px, text) in enumerate(LINES, start=1):
        t = m.define(DefineEditText(Rect(0, twips(300), 0, twips(40)), font=font, height=twips(px),
                                    text=text, color=(255, 255, 255)))
        m.place(t, depth, name=name, matrix=Matrix.move(twips(x), twips(y)))
        baseline = y + 2 + 902.0 * px / 1024.0
        subprocess.run(["convert", "-size", "320x480", "xc:black", "-font", KOMATUNA_P, "-pointsize",
                        str(px), "-fill", "white", "-annotate", "+%d+%.4f" % (x + 2, baseline), text,
                        "-depth", "8", "gray:" + os.path.join(out, "text_%s.raw" % name)], check=True)
        rows.append("%s %d %d %d" % (name, x, y, px))
    m.show_frame()
    with open(os.path.join(out, "text_readback.swf"), "wb") as f:
        f.write(m.bytes())
    with open(os.path.join(out, "text_lines.txt"), "w") as f:
        f.write("\n".join(rows) + "\n")
    glowing_text(out)
    bitmap_font(out)


def glowing_text(out):
    m = Movie()
    font = m.define(device_font("Komatuna P"))
    t = m.define(DefineEditText(Rect(0, twips(300), 0, twips(40)), font=font, height=twips(24),
                                text="Glow Text", color=(255, 255, 255)))
    m.place(t, 1, name="glowing", matrix=Matrix.move(twips(10), twips(10)),
            filters=[Filter.glow((0, 255, 0, 255), 4, 4, 2.0)])
    m.show_frame()
    with open(os.path.join(out, "text_glow.swf"), "wb") as f:
        f.write(m.bytes())
    baseline = 10 + 2 + 902.0 * 24 / 1024.0
    subprocess.run(["convert", "-size", "320x480", "xc:black", "-font", KOMATUNA_P, "-pointsize", "24",
                    "-fill", "white", "-annotate", "+12+%.4f" % baseline, "Glow Text", "-depth", "8",
                    "gray:" + os.path.join(out, "text_glow.raw")], check=True)


def bitmap_font(out):
    glyphs = []
    for code in range(ord("0"), ord("9") + 1):
        raw = subprocess.run(["convert", "-size", "16x20", "xc:none", "-font", KOMATUNA_P,
                              "-pointsize", "16", "-fill", "rgb(255,128,0)", "-annotate", "+1+16",
                              chr(code), "-depth", "8", "rgba:-"], check=True,
                             capture_output=True).stdout
        rgba = np.frombuffer(raw, dtype=np.uint8).reshape(20, 16, 4).astype(np.uint32)
        pixels = (rgba[:, :, 3] << 24) | (rgba[:, :, 0] << 16) | (rgba[:, :, 1] << 8) | rgba[:, :, 2]
        ink = np.nonzero(rgba[:, :, 3].any(axis=0))[0]
        glyphs.append(QfntGlyph(int(ink[0]), int(ink[-1]), pixels))
    with open(os.path.join(out, "orange.fnt"), "wb") as f:
        f.write(write_qfnt(16, 20, 16, 16, 1, ord("0"), glyphs))
    m = Movie()
    font = m.define(device_font("Symbol"))
    t = m.define(DefineEditText(Rect(0, twips(300), 0, twips(30)), font=font, height=twips(16),
                                text="0123456789", color=(255, 255, 255)))
    m.place(t, 1, name="digits", matrix=Matrix.move(twips(10), twips(200)))
    m.show_frame()
    with open(os.path.join(out, "bitmap_text.swf"), "wb") as f:
        f.write(m.bytes())


if __name__ == "__main__":
    main(sys.argv[1])
