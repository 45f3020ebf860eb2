"""Fixtures of the kit's text tests, made with independent tools:

    /usr/bin/python3 text_fixtures.py OUTPUT_FOLDER

symbol.fnt        a ".fnt" bitmap font (the project's qfnt writer) whose glyphs "+" to "9"
                  ImageMagick drew from Komatuna P at 16 px (white, coverage as alpha) in
                  16 x 20 pictures, baseline row 16, spacing 1; "," and "/" are empty slots
glyph_XX.png      ImageMagick's picture of the glyph with code XX (hex), as stored in the font
glyphs.txt        per glyph: code, left and right ink columns
metrics.txt       fontTools: "upem N", "ascender N", "descender N", then "advance CODE N" from
                  hmtx for each code the tests ask for
"""
import os
import subprocess
import sys

import numpy as np
from fontTools.ttLib import TTFont

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools"))

from swfgen.fonts import KOMATUNA_P  # noqa: E402
from swfgen.qfnt import QfntGlyph, write_qfnt  # noqa: E402

WIDTH, HEIGHT, BASELINE, PIXEL_SIZE, SPACING = 16, 20, 16, 16, 1
FIRST, LAST = ord("+"), ord("9")
EMPTY = (ord(","), ord("/"))
METRIC_CODES = [ord(c) for c in "AHWgijmy08 .,"] + [0x3042, 0x30AB, 0x6F22, 0x5B57]


def draw_glyph(out, code):
    path = os.path.join(out, "glyph_%02X.png" % code)
    subprocess.run(["convert", "-size", "%dx%d" % (WIDTH, HEIGHT), "xc:none", "-font", KOMATUNA_P,
                    "-pointsize", str(PIXEL_SIZE), "-fill", "white", "-annotate",
                    "+1+%d" % BASELINE, chr(code), "-depth", "8", "PNG32:" + path], check=True)
    raw = subprocess.run(["convert", path, "-depth", "8", "rgba:-"], check=True,
                         capture_output=True).stdout
    rgba = np.frombuffer(raw, dtype=np.uint8).reshape(HEIGHT, WIDTH, 4).astype(np.uint32)
    pixels = (rgba[:, :, 3] << 24) | (rgba[:, :, 0] << 16) | (rgba[:, :, 1] << 8) | rgba[:, :, 2]
    ink = np.nonzero(rgba[:, :, 3].any(axis=0))[0]
    left, right = (int(ink[0]), int(ink[-1])) if len(ink) else (0, 3)
    return QfntGlyph(left, right, pixels)


def main(out):
    os.makedirs(out, exist_ok=True)
    glyphs, rows = [], []
    for code in range(FIRST, LAST + 1):
        if code in EMPTY:
            glyphs.append(None)
            continue
        g = draw_glyph(out, code)
        glyphs.append(g)
        rows.append("%d %d %d" % (code, g.left, g.right))
    with open(os.path.join(out, "symbol.fnt"), "wb") as f:
        f.write(write_qfnt(WIDTH, HEIGHT, BASELINE, PIXEL_SIZE, SPACING, FIRST, glyphs))
    with open(os.path.join(out, "glyphs.txt"), "w") as f:
        f.write("\n".join(rows) + "\n")
    tt = TTFont(KOMATUNA_P, lazy=True)
    cmap = tt.getBestCmap()
    lines = ["upem %d" % tt["head"].unitsPerEm, "ascender %d" % tt["hhea"].ascent,
             "descender %d" % tt["hhea"].descent]
    for code in METRIC_CODES:
        lines.append("advance %d %d" % (code, tt["hmtx"][cmap[code]][0]))
    with open(os.path.join(out, "metrics.txt"), "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main(sys.argv[1])
