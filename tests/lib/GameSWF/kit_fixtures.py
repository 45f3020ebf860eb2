"""Extra movies for the player kit's tests, written with the project's SWF writer:

    /usr/bin/python3 kit_fixtures.py OUTPUT_FOLDER

unknown_tags.swf   two tags of type 500, one of 501 and a shape (each unknown type logged once)
timeline.swf       a sprite "clip" of 6 frames with labels a (0), b (2), c (4): depth 1 placed at
                   0 and moved at 1, depth 2 placed at 2, depth 1 removed at 4, depth 3 placed
                   at 5; stop() on frame 3; a sprite "looper" of 3 frames that plays
hittest.swf        sprites for hit tests: "btn_a" (rect 100,100 200x50), "clear" (a fully
                   transparent rect 300,50 100x50), "outer" holding "inner" (rect 50,200 60x60),
                   "zone" holding a hit zone over a child "under" (rect 300,200 80x80), and a
                   rect "top" at depth 10 covering 150,120 20x20
filter_kinds.swf   filter lists holding every kind of the format: "all" (gradient glow, drop
                   shadow of strength 2.5 inner and knockout, convolution 3x3, blur, gradient
                   bevel, inner knockout glow, colour matrix, bevel) with blend mode 3 after the
                   list; "unknown" (glow, a kind 9 record, blur) with blend mode 4; "cut" (blur
                   whose record ends with the tag) and "after" (a plain placement after them)
filter_pass.swf    sprites for the filter pass, each a 30x20 rect: "shadowed" (drop shadow) at
                   20,20; "outer" (glow) at 100,20 holding "inner" (blur) at 5,5; "hidden"
                   (glow) at 20,100; "faded" (alpha multiplier 0) at 100,100 holding
                   "faded_child" (glow); "plain" (no filter) at 200,100
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools"))

from swfgen.avm1 import Asm  # noqa: E402
from swfgen.bits import twips  # noqa: E402
from swfgen.components import Kit  # noqa: E402
from swfgen.bits import BitWriter  # noqa: E402
from swfgen.records import CXForm, Filter, GRADIENT_BEVEL, GRADIENT_GLOW, Matrix, write_filter_list  # noqa: E402
from swfgen.tags import DefineSprite, Movie, RawTag  # noqa: E402


def unknown_tags():
    m = Movie()
    k = Kit(m)
    m.control.append(RawTag(500, b"abc"))
    m.control.append(RawTag(500, b"defg"))
    m.control.append(RawTag(501, b""))
    m.place(k.rect(20, 20, (255, 0, 0)), 1)
    m.show_frame()
    return m


def stop():
    a = Asm()
    a.stop()
    return a


def timeline():
    m = Movie()
    k = Kit(m)
    red = k.rect(10, 10, (255, 0, 0))
    green = k.rect(10, 10, (0, 255, 0))
    blue = k.rect(10, 10, (0, 0, 255))
    sp = DefineSprite()
    sp.label("a")
    sp.place(red, 1, name="first")
    sp.show_frame()
    sp.move(1, matrix=Matrix.move(twips(5), 0))
    sp.show_frame()
    sp.label("b")
    sp.place(green, 2, name="second")
    sp.show_frame()
    sp.action(stop())
    sp.show_frame()
    sp.label("c")
    sp.remove(1)
    sp.show_frame()
    sp.place(blue, 3, name="third")
    sp.show_frame()
    clip = m.define(sp)
    loop = DefineSprite()
    loop.place(red, 1)
    loop.show_frame(3)
    looper = m.define(loop)
    m.place(clip, 1, name="clip")
    m.place(looper, 2, name="looper")
    m.show_frame()
    return m


def hittest():
    m = Movie()
    k = Kit(m)

    def holder(shape, name, x, y):
        sp = DefineSprite()
        sp.place(shape, 1, name=name + "_shape")
        sp.show_frame()
        return m.define(sp)

    btn = holder(k.rect(200, 50, (255, 255, 255)), "btn_a", 0, 0)
    clear = holder(k.rect(100, 50, (0, 0, 0, 0)), "clear", 0, 0)
    inner = holder(k.rect(60, 60, (0, 128, 0)), "inner", 0, 0)
    outer = DefineSprite()
    outer.place(inner, 1, name="inner")
    outer.show_frame()
    outer = m.define(outer)
    zone = DefineSprite()
    zone.place(k.rect(80, 80, (0, 0, 255)), 1, name="under")
    zone.place(k.rect(40, 40, (0, 0, 0, 0)), 2, name="hitzone")
    zone.show_frame()
    zone = m.define(zone)
    m.place(btn, 1, name="btn_a", matrix=Matrix.move(twips(100), twips(100)))
    m.place(clear, 2, name="clear", matrix=Matrix.move(twips(300), twips(50)))
    m.place(outer, 3, name="outer", matrix=Matrix.move(twips(50), twips(200)))
    m.place(zone, 4, name="zone", matrix=Matrix.move(twips(300), twips(200)))
    m.place(k.rect(20, 20, (255, 0, 0)), 10, name="top", matrix=Matrix.move(twips(150), twips(120)))
    m.show_frame()
    return m


def filter_lists():
    """The filter lists of filter_kinds.swf (the yaswfp facts script reads the same movie)."""
    return {
        "all": [Filter.gradient(GRADIENT_GLOW, [(255, 0, 0, 255), (0, 0, 255, 128)], [0, 255],
                                5, 3, 0.5, 2, 1.5, passes=2),
                Filter.drop_shadow((16, 32, 48, 200), 3.5, 2.25, 0.785398, 6, 2.5, inner=1,
                                   knockout=1, passes=3),
                Filter.convolution(3, 3, [0, 1, 0, 1, -4, 1, 0, 1, 0], divisor=2.0, bias=0.5),
                Filter.blur(12, 0.75, passes=2),
                Filter.gradient(GRADIENT_BEVEL, [(0, 0, 0, 255), (128, 128, 128, 0), (255, 255, 255, 255)],
                                [0, 128, 255], 2, 2, 0.785398, 3, 1.0, inner=1),
                Filter.glow((0, 255, 128, 64), 1, 130, 0.5, inner=1, knockout=1, passes=1),
                Filter.color_matrix([1, 0, 0, 0, 0] * 4),
                Filter.bevel((0, 0, 0, 255), (255, 255, 255, 255), 3, 3, 0.785398, 2)],
        "unknown": [Filter.glow((1, 2, 3, 4), 2, 2, 1.0), Filter.raw(9, b"\0" * 9),
                    Filter.blur(4, 4)],
    }


def filter_kinds():
    m = Movie()
    k = Kit(m)
    sp = DefineSprite()
    sp.place(k.rect(40, 30, (255, 255, 255)), 1)
    sp.show_frame()
    sp = m.define(sp)
    lists = filter_lists()
    m.place(sp, 1, name="all", filters=lists["all"], blend=3, matrix=Matrix.move(twips(20), twips(20)))
    m.place(sp, 2, name="unknown", filters=lists["unknown"], blend=4,
            matrix=Matrix.move(twips(100), twips(20)))
    # A placement whose blur record loses its last byte with the tag's end.
    w = BitWriter()
    write_filter_list(w, [Filter.glow((9, 9, 9, 9), 1, 1), Filter.blur(3, 3)])
    cut = w.bytes()[:-1]
    body = BitWriter()
    body.u8(0x02 | 0x20).u8(0x01).u16(3).u16(sp.id).string("cut").raw(cut)
    m.control.append(RawTag(70, body.bytes()))
    m.place(sp, 4, name="after", matrix=Matrix.move(twips(200), twips(20)))
    m.show_frame()
    return m


def filter_pass():
    m = Movie()
    k = Kit(m)
    rect = k.rect(30, 20, (255, 0, 0))

    def holder(*children):
        sp = DefineSprite()
        sp.place(rect, 1)
        for depth, (child, name, filters) in enumerate(children, 2):
            sp.place(child, depth, name=name, filters=filters, matrix=Matrix.move(twips(5), twips(5)))
        sp.show_frame()
        return m.define(sp)

    glow = [Filter.glow((255, 255, 0, 255), 2, 2, 1.0)]
    plain = holder()
    m.place(plain, 1, name="shadowed", matrix=Matrix.move(twips(20), twips(20)),
            filters=[Filter.drop_shadow((0, 0, 0, 255), 2, 2, 0.785398, 4)])
    m.place(holder((plain, "inner", [Filter.blur(2, 2)])), 2, name="outer", filters=glow,
            matrix=Matrix.move(twips(100), twips(20)))
    m.place(plain, 3, name="hidden", filters=glow, matrix=Matrix.move(twips(20), twips(100)))
    m.place(holder((plain, "faded_child", glow)), 4, name="faded", cxform=CXForm(mult=(256, 256, 256, 0)),
            matrix=Matrix.move(twips(100), twips(100)))
    m.place(plain, 5, name="plain", matrix=Matrix.move(twips(200), twips(100)))
    m.show_frame()
    return m


def main(out):
    os.makedirs(out, exist_ok=True)
    for name, fn in (("unknown_tags", unknown_tags), ("timeline", timeline), ("hittest", hittest),
                     ("filter_kinds", filter_kinds), ("filter_pass", filter_pass)):
        with open(os.path.join(out, name + ".swf"), "wb") as f:
            f.write(fn().bytes())


if __name__ == "__main__":
    main(sys.argv[1])
