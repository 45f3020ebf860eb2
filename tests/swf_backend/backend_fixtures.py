"""Movies for the SWF drawing tests, written with the project's SWF writer:

    /usr/bin/python3 backend_fixtures.py OUTPUT_FOLDER

nested_masks.swf   black backdrop; mask A = rect (20,20)-(220,220) at depth 2 over depths 3-4; depth 3 a
                   sprite whose mask B = rect (120,120)-(300,300) clips a full-stage green rect;
                   depth 4 a blue rect (20,20)-(100,300), masked by A only (after B ended)
blends.swf         backdrop (200,100,50); sprites with blend modes multiply, screen and overlay,
                   each holding a (128,128,255) rect: at x 10, 110, 210 (80x80 at y 10), and a
                   normal-mode sprite at y 110
filtered.swf       white backdrop; "shadowed": a red 40x30 rect at (100,100) with a black drop shadow
                   (blur 2, 45 degrees, distance 8.485 = 6 px right and down); "glowing": a blue
                   30x30 rect at (200,100) with a yellow glow (blur 4, strength 2)
tag200_*.swf       native-image tags, each followed by a red rect shape (character 2) placed at
                   (0,0) 10x10: raw (count 1000 of a 1000-byte PGM), a zlib stream
                   inflating to fewer bytes than claimed, a count of 0xFFFFFFFF, a raw count
                   larger than the tag, a header cut to 7 bytes, and a PNG raw and zlib
                   (exported as "subst_raw" and "subst_zlib")
"""
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))

from swfgen.bitmaps import NativeImage, png_bytes, ramp  # noqa: E402
from swfgen.bits import twips  # noqa: E402
from swfgen.components import Kit  # noqa: E402
from swfgen.records import Filter, Matrix  # noqa: E402
from swfgen.tags import DefineSprite, Movie, RawTag  # noqa: E402


def nested_masks():
    m = Movie()
    k = Kit(m)
    m.place(k.rect(480, 320, (0, 0, 0)), 1)
    m.place(k.rect(200, 200, (255, 255, 255), x=20, y=20), 2, clip_depth=4, name="mask_a")
    inner = DefineSprite()
    inner.place(k.rect(180, 180, (255, 255, 255), x=120, y=120), 1, clip_depth=2, name="mask_b")
    inner.place(k.rect(480, 320, (0, 255, 0)), 2, name="green")
    inner.show_frame()
    m.place(m.define(inner), 3, name="inner")
    m.place(k.rect(80, 280, (0, 0, 255), x=20, y=20), 4, name="blue")
    m.show_frame()
    return m


def blends():
    m = Movie()
    k = Kit(m)
    m.place(k.rect(480, 320, (200, 100, 50)), 1)
    square = k.rect(80, 80, (128, 128, 255))
    for i, (mode, x, y) in enumerate((("multiply", 10, 10), ("screen", 110, 10), ("overlay", 210, 10),
                                      ("normal", 10, 110))):
        sp = DefineSprite()
        sp.place(square, 1)
        sp.show_frame()
        m.place(m.define(sp), 2 + i, name=mode, blend=mode, matrix=Matrix.move(twips(x), twips(y)))
    m.show_frame()
    return m


def filtered():
    m = Movie()
    k = Kit(m)
    m.place(k.rect(480, 320, (255, 255, 255)), 1)
    for depth, (name, w, h, color, x, f) in enumerate((
            ("shadowed", 40, 30, (255, 0, 0), 100,
             Filter.drop_shadow((0, 0, 0, 255), 2, 2, 0.785398, 8.485281)),
            ("glowing", 30, 30, (0, 0, 255), 200, Filter.glow((255, 255, 0, 255), 4, 4, 2.0))), 2):
        sp = DefineSprite()
        sp.place(k.rect(w, h, color), 1)
        sp.show_frame()
        m.place(m.define(sp), depth, name=name, filters=[f], matrix=Matrix.move(twips(x), twips(100)))
    m.show_frame()
    return m


def with_image_tag(body, export=None):
    m = Movie()
    k = Kit(m)
    m.next_id = 2
    red = k.rect(10, 10, (255, 0, 0))
    m.control.insert(1, RawTag(200, body))
    if export:
        m.control.append(RawTag(56, struct.pack("<HH", 1, 1) + export.encode() + b"\0"))
    m.place(red, 1)
    m.show_frame()
    return m


def header(count, compressed, width=32, height=16):
    return struct.pack("<HHHBI", 1, width, height, 1 if compressed else 0, count)


def main(out):
    os.makedirs(out, exist_ok=True)
    png = png_bytes(ramp(32, 16))
    # A 987 x 1 grey PGM is exactly 1000 bytes.
    pgm = b"P5\n987 1\n255\n" + bytes(range(256)) * 3 + bytes(range(219))
    assert len(pgm) == 1000
    movies = {
        "nested_masks": nested_masks(),
        "blends": blends(),
        "filtered": filtered(),
        "tag200_raw1000": with_image_tag(header(1000, False, 987, 1) + pgm),
        "tag200_short_zlib": with_image_tag(header(len(png) + 500, True) + zlib.compress(png)),
        "tag200_huge_count": with_image_tag(header(0xFFFFFFFF, True) + zlib.compress(png)),
        "tag200_raw_past_tag": with_image_tag(header(len(png) + 1, False) + png),
        "tag200_cut_header": with_image_tag(header(len(png), False)[:7]),
        "tag200_png_raw": with_image_tag(header(len(png), False) + png, "subst_raw"),
        "tag200_png_zlib": with_image_tag(header(len(png), True) + zlib.compress(png), "subst_zlib"),
    }
    for name, movie in movies.items():
        with open(os.path.join(out, name + ".swf"), "wb") as f:
            f.write(movie.bytes())


if __name__ == "__main__":
    main(sys.argv[1])
