"""The SWF fixture corpus: small movies covering every tag, fill, mask depth, blend mode,
filter list, font path, text layout case and script construct the player kit and the menu
code need, plus the combat-text bitmap font.

    /usr/bin/python3 -m swfgen.corpus OUTPUT_FOLDER

writes NAME.swf and NAME.model.json (the writer's model, see model.py) for every fixture,
NAME.manifest.json for those with lint manifests,
NAME.svg (the first frame as SVG, a reference for an independent renderer) for the
fixtures that only place shapes on the root, "SCT_Font_3.fnt" and "index.json" (fixture
names, descriptions and sizes). The output is the same bytes on every run.
"""
import json
import os
import sys

from . import macros
from .avm1 import UNDEFINED, Asm, Float32, Function2, Register
from .bitmaps import (FORMAT_COLORMAPPED, FORMAT_32BIT, DefineBitsLossless, NativeImage,
                      checker, png_bytes, ramp, tga_bytes)
from .bits import twips
from .buttons import ButtonRecord, CondAction, DefineButton2
from .components import BUTTON_LABELS, MENU_LABELS, Kit
from .fonts import LANG_JAPANESE, DefineFontAlignZones, FontFace, device_font
from .macros import RETVAL, THIS, Binary, CallMethod, Var, concat, path, root
from .qfnt import font_from_face
from .records import (BITMAP_CLIP, BITMAP_CLIP_HARD, BITMAP_REPEAT, BITMAP_REPEAT_HARD,
                      CXForm, Filter, FillStyle, LineStyle, Matrix, Rect)
from .shapes import Shape
from .model import model_json
from .svg import movie_svg
from .tags import BLEND_MODES, DefineShape, DefineSprite, DoInitAction, Movie
from .text import (ALIGN_CENTER, ALIGN_JUSTIFY, ALIGN_LEFT, ALIGN_RIGHT, DefineEditText,
                   DefineText, layout_run)

FIXTURES = []


def fixture(description):
    def register(fn):
        FIXTURES.append((fn.__name__, description, fn))
        return fn
    return register


_face = None


def face():
    global _face
    if _face is None:
        _face = FontFace()
    return _face


def backdrop(m, color=(32, 32, 48)):
    """Movies draw their own background: the renderer does not clear."""
    s = Shape()
    s.rect(0, 0, twips(m.width), twips(m.height), fill1=s.add_fill(FillStyle.solid(color)))
    m.place(m.define(DefineShape(s, 1)), 1)


# Container and header

@fixture("Uncompressed FWS header: background and one 200x60 rectangle at (140,130)")
def header_fws():
    m = Movie()
    backdrop(m)
    s = Shape()
    s.rect(twips(140), twips(130), twips(200), twips(60),
           fill1=s.add_fill(FillStyle.solid((255, 128, 0))))
    m.place(m.define(DefineShape(s, 1)), 2)
    m.show_frame()
    return m, None


@fixture("zlib-compressed CWS header with the same content as header_fws, two frames")
def header_cws():
    m, _ = header_fws()
    m.compressed = True
    m.show_frame()
    return m, None


# Shapes

@fixture("DefineShape 1/2/3 solid fills (RGB and RGBA), horizontal, vertical and general edges")
def shape_solid():
    m = Movie()
    backdrop(m)
    for i, version in enumerate((1, 2, 3)):
        s = Shape()
        f = s.add_fill(FillStyle.solid((200, 40 * i, 0, 128 if version == 3 else 255)))
        x = twips(20 + 150 * i)
        s.polygon([(x, 400), (x + 2000, 400), (x + 2600, 2400), (x - 400, 2000)], fill1=f)
        m.place(m.define(DefineShape(s, version)), 2 + i)
    m.show_frame()
    return m, None


@fixture("Curved edges: circles, a rounded rectangle and an S curve outline")
def shape_curves():
    m = Movie()
    backdrop(m)
    s = Shape()
    f = s.add_fill(FillStyle.solid((0, 160, 255)))
    ln = s.add_line_style(LineStyle(40, (255, 255, 255)))
    s.circle(twips(100), twips(100), twips(60), fill1=f, line=ln)
    s.rounded_rect(twips(200), twips(40), twips(160), twips(120), twips(24), fill1=f, line=ln)
    s.move_to(twips(40), twips(250), fill1=0, line=ln)
    s.curve_to(twips(120), twips(180), twips(200), twips(250))
    s.curve_to(twips(280), twips(320), twips(360), twips(250))
    m.place(m.define(DefineShape(s, 3)), 2)
    m.show_frame()
    return m, None


@fixture("Fill 0 / fill 1 edges: a square with a square hole, two fills sharing an edge, "
         "two triangles touching at a point")
def shape_holes():
    m = Movie()
    backdrop(m)
    s = Shape()
    a = s.add_fill(FillStyle.solid((255, 0, 0)))
    b = s.add_fill(FillStyle.solid((0, 255, 0)))
    s.rect(twips(20), twips(20), twips(200), twips(200), fill1=a)
    # The hole is walked counter-clockwise: the square's body is on the edges' right.
    s.polygon([(twips(70), twips(70)), (twips(70), twips(170)), (twips(170), twips(170)),
               (twips(170), twips(70))], fill1=a, fill0=0)
    # Two squares sharing the edge x = 340, walked downward: the left square (a) is on
    # its right (fill 1), the right square (b) on its left (fill 0).
    s.move_to(twips(340), twips(20), fill0=b, fill1=a)
    s.line_to(twips(340), twips(120))
    # The rest of the right square, from the shared edge's end, counter-clockwise.
    s.move_to(twips(340), twips(120), fill0=b, fill1=0)
    s.line_to(twips(440), twips(120))
    s.line_to(twips(440), twips(20))
    s.line_to(twips(340), twips(20))
    # The rest of the left square, from the shared edge's start, counter-clockwise too.
    s.move_to(twips(340), twips(20), fill0=a, fill1=0)
    s.line_to(twips(240), twips(20))
    s.line_to(twips(240), twips(120))
    s.line_to(twips(340), twips(120))
    # Two triangles touching at one point, walked as one clockwise outline.
    s.polygon([(twips(x), twips(y)) for x, y in ((250, 200), (300, 250), (350, 200),
                                                 (350, 300), (300, 250), (250, 300))],
              fill1=b)
    m.place(m.define(DefineShape(s, 3)), 2)
    m.show_frame()
    return m, None


@fixture("Linear and radial gradients with 2, 3 and 15 stops, rotated gradient matrix")
def shape_gradients():
    m = Movie()
    backdrop(m)
    s = Shape()
    g2 = s.add_fill(FillStyle.linear([(0, (255, 0, 0)), (255, (0, 0, 255))],
                                     Matrix.scaled(0.1, 0.1, twips(100), twips(80))))
    g3 = s.add_fill(FillStyle.radial([(0, (255, 255, 255, 255)), (128, (255, 255, 0, 200)),
                                      (255, (0, 0, 0, 0))],
                                     Matrix.scaled(0.08, 0.08, twips(300), twips(80))))
    stops = [(k * 17, (k * 17, 255 - k * 17, (k * 40) % 256)) for k in range(15)]
    g15 = s.add_fill(FillStyle.linear(stops, Matrix.rotated(45, 0.2, 0.2, twips(240),
                                                              twips(240))))
    s.rect(twips(20), twips(20), twips(160), twips(120), fill1=g2)
    s.circle(twips(300), twips(80), twips(64), fill1=g3)
    s.rect(twips(80), twips(170), twips(320), twips(130), fill1=g15)
    m.place(m.define(DefineShape(s, 3)), 2)
    # The same two-stop gradient in DefineShape2 (RGB stops).
    s2 = Shape()
    s2.rect(twips(420), twips(20), twips(40), twips(280),
            fill1=s2.add_fill(FillStyle.linear([(0, (0, 0, 0)), (255, (255, 255, 255))],
                                               Matrix.rotated(90, 0.2, 0.2, twips(440),
                                                              twips(160)))))
    m.place(m.define(DefineShape(s2, 2)), 3)
    m.show_frame()
    return m, None


@fixture("Bitmap fills 0x40-0x43 (repeating and clamped, smoothed and hard) from a lossless "
         "bitmap, scaled and rotated bitmap matrices")
def shape_bitmap_fills():
    m = Movie()
    backdrop(m)
    bmp = m.define(DefineBitsLossless(checker(16, 16, 4, (255, 255, 255, 255),
                                              (255, 0, 0, 255)), alpha=False))
    for i, kind in enumerate((BITMAP_REPEAT, BITMAP_CLIP, BITMAP_REPEAT_HARD, BITMAP_CLIP_HARD)):
        s = Shape()
        x, y = 20 + 110 * i, 40
        mat = (Matrix.scaled(20, 20, twips(x), twips(y)) if i % 2 == 0
               else Matrix.rotated(30, 40, 40, twips(x), twips(y)))
        s.rect(twips(x), twips(y), twips(100), twips(200),
               fill1=s.add_fill(FillStyle.bitmap(bmp.id, mat, kind)))
        m.place(m.define(DefineShape(s, 3)), 2 + i)
    m.show_frame()
    return m, None


@fixture("Outlines: line styles of several widths and colours, an open path, new style "
         "arrays in the middle of a shape")
def shape_lines():
    m = Movie()
    backdrop(m)
    s = Shape()
    thin = s.add_line_style(LineStyle(20, (255, 255, 255, 255)))
    thick = s.add_line_style(LineStyle(200, (255, 0, 255, 128)))
    s.move_to(twips(20), twips(20), line=thin)
    s.line_to(twips(200), twips(40))
    s.line_to(twips(60), twips(140))
    s.move_to(twips(240), twips(20), line=thick)
    s.curve_to(twips(300), twips(140), twips(440), twips(40))
    s.new_styles([FillStyle.solid((0, 128, 0, 255))], [LineStyle(60, (255, 255, 0, 255))],
                 move=(twips(60), twips(200)), fill1=1, line=1)
    s.line_to(twips(200), twips(200))
    s.line_to(twips(200), twips(300))
    s.line_to(twips(60), twips(300))
    s.line_to(twips(60), twips(200))
    m.place(m.define(DefineShape(s, 3)), 2)
    m.show_frame()
    return m, None


@fixture("300 fill styles: the extended style count and 9-bit style indices")
def shape_many_styles():
    m = Movie()
    backdrop(m)
    s = Shape()
    for k in range(300):
        f = s.add_fill(FillStyle.solid((k % 256, (k * 7) % 256, (k * 13) % 256, 255)))
        x, y = 20 + (k % 20) * 22, 20 + (k // 20) * 19
        s.rect(twips(x), twips(y), twips(20), twips(17), fill1=f)
    m.place(m.define(DefineShape(s, 3)), 2)
    m.show_frame()
    return m, None


# Bitmaps

@fixture("DefineBitsLossless and Lossless2 in formats 3 (colour table) and 5 (ARGB, "
         "premultiplied for Lossless2), odd widths, exported by name")
def bitmap_lossless():
    m = Movie()
    backdrop(m)
    pics = [
        DefineBitsLossless(ramp(7, 5), alpha=False, fmt=FORMAT_32BIT),
        DefineBitsLossless(ramp(7, 5), alpha=True, fmt=FORMAT_32BIT),
        DefineBitsLossless(checker(9, 6, 3, (255, 0, 0, 255), (0, 0, 255, 255)), alpha=False,
                           fmt=FORMAT_COLORMAPPED),
        DefineBitsLossless(checker(9, 6, 3, (255, 0, 0, 255), (0, 255, 0, 64)), alpha=True,
                           fmt=FORMAT_COLORMAPPED),
    ]
    for i, p in enumerate(pics):
        b = m.define(p)
        m.export(b, "bitmap_%d" % i)
        s = Shape()
        s.rect(0, 0, twips(p.width * 10), twips(p.height * 10),
               fill1=s.add_fill(FillStyle.bitmap(b.id, Matrix.scaled(200, 200), BITMAP_CLIP_HARD)))
        m.place(m.define(DefineShape(s, 3)), 2 + i, matrix=Matrix.move(twips(20 + 110 * i), twips(40)))
    m.show_frame()
    return m, None


@fixture("Native image tag 200: a PNG raw, a PNG zlib-compressed and a TGA, exported for "
         "texture substitution")
def bitmap_native():
    m = Movie()
    backdrop(m)
    pic = ramp(32, 16)
    images = [NativeImage(png_bytes(pic), 32, 16, False),
              NativeImage(png_bytes(pic), 32, 16, True),
              NativeImage(tga_bytes(pic), 32, 16, False)]
    for i, img in enumerate(images):
        b = m.define(img)
        m.export(b, ("splash_picture", "menu_bg_picture", "tga_picture")[i])
        s = Shape()
        s.rect(0, 0, twips(128), twips(64),
               fill1=s.add_fill(FillStyle.bitmap(b.id, Matrix.scaled(80, 80), BITMAP_CLIP)))
        m.place(m.define(DefineShape(s, 3)), 2 + i, matrix=Matrix.move(twips(20), twips(20 + 90 * i)))
    m.show_frame()
    return m, None


# Timelines, placement, display list

@fixture("Sprites with frame labels; every labelled segment ends with stop(); a sprite "
         "and a bitmap exported by name; ExportAssets with several entries")
def sprite_labels():
    m = Movie()
    backdrop(m)
    k = Kit(m)
    box = k.rect(80, 40, (0, 200, 100))
    sp = DefineSprite()
    for i, label in enumerate(("show", "hide", "focus_in", "focus_out", "toggle_on")):
        sp.label(label)
        if i == 0:
            sp.place(box, 1, name="body")
        for f in range(i + 1):
            if f == i:
                a = Asm()
                a.stop()
                sp.action(a)
            else:
                sp.move(1, matrix=Matrix.move(twips(4 * f), 0))
            sp.show_frame()
    clip = m.define(sp)
    m.export(clip, "LabelledClip")
    m.place(clip, 2, name="labelled", matrix=Matrix.move(twips(100), twips(100)))
    m.show_frame()
    manifest = {"clips": {"labelled": {"labels": ["show", "hide", "focus_in", "focus_out",
                                                  "toggle_on"], "children": ["body"]}}}
    return m, manifest


@fixture("PlaceObject2: scale, rotate/skew and negative translation matrices, colour "
         "transforms (multiply, add, both), ratio, move, replace and both RemoveObject tags")
def place_transform():
    m = Movie()
    backdrop(m)
    k = Kit(m)
    a = k.rect(60, 40, (255, 255, 255))
    b = k.rect(40, 60, (0, 0, 255))
    m.place(a, 2, name="scaled", matrix=Matrix.scaled(2.5, -0.5, twips(40), twips(60)))
    m.place(a, 3, name="rotated", matrix=Matrix.rotated(-30, 1.0, 1.0, twips(200), twips(60)))
    m.place(a, 4, name="moved", matrix=Matrix.move(twips(-20), twips(-10)))
    m.place(a, 5, name="tinted", cxform=CXForm(mult=(256, 128, 0, 200)))
    m.place(a, 6, name="added", cxform=CXForm(add=(-255, 64, 255, -32)))
    m.place(a, 7, name="both", cxform=CXForm(mult=(128, 128, 128, 256), add=(10, 20, 30, 0)),
            ratio=7, matrix=Matrix.move(twips(300), twips(200)))
    m.show_frame()
    m.move(4, matrix=Matrix.move(twips(100), twips(250)))
    m.replace(b, 3)
    m.remove(6)
    m.remove(5, character=a)
    m.show_frame()
    return m, {"clips": {"scaled": {}, "rotated": {}, "moved": {}, "tinted": {},
                         "added": {}, "both": {}}}


@fixture("Clip-depth masks: a mask over two depths, and a two-level nested mask (a list "
         "inside a masked panel, itself masked)")
def masks():
    m = Movie()
    backdrop(m)
    k = Kit(m)
    circle = Shape()
    circle.circle(twips(100), twips(100), twips(80), fill1=circle.add_fill(FillStyle.solid((255, 255, 255))))
    mask_shape = m.define(DefineShape(circle, 3))
    stripe = k.rect(400, 20, (255, 0, 0))
    m.place(mask_shape, 2, clip_depth=4, name="mask")
    m.place(stripe, 3, matrix=Matrix.move(0, twips(60)))
    m.place(stripe, 4, matrix=Matrix.move(0, twips(120)))
    m.place(stripe, 5, matrix=Matrix.move(0, twips(200)))   # not masked
    inner = DefineSprite()
    inner.place(k.rect(100, 40, (255, 255, 255)), 1, clip_depth=3, name="list_mask")
    for i in range(2):
        inner.place(k.rect(120, 16, (0, 255 - 100 * i, 0)), 2 + i, name="row%02d" % i,
                    matrix=Matrix.move(0, twips(20 * i)))
    inner.show_frame()
    inner = m.define(inner)
    panel = DefineSprite()
    panel.place(k.rect(150, 150, (255, 255, 255)), 1, clip_depth=2, name="panel_mask")
    panel.place(inner, 2, name="list", matrix=Matrix.move(twips(20), twips(20)))
    panel.show_frame()
    panel = m.define(panel)
    m.place(panel, 6, name="panel", matrix=Matrix.move(twips(260), twips(100)))
    m.show_frame()
    return m, {"clips": {"mask": {}, "panel": {"children": ["panel_mask", "list"]},
                         "panel.list": {"children": ["list_mask", "row00", "row01"]}}}


@fixture("PlaceObject3 blend modes 1-14 on sprites (3 multiply, 4 screen, 13 overlay "
         "among them), nested blended sprites")
def blend_modes():
    m = Movie()
    backdrop(m, (128, 128, 128))
    k = Kit(m)
    sq = k.rect(40, 40, (200, 100, 50, 200))
    sp = DefineSprite()
    sp.place(sq, 1)
    sp.show_frame()
    sp = m.define(sp)
    for i, (name, mode) in enumerate(sorted(BLEND_MODES.items(), key=lambda kv: kv[1])):
        m.place(sp, 2 + i, name="blend_" + name, blend=mode,
                matrix=Matrix.move(twips(20 + 60 * (i % 7)), twips(40 + 60 * (i // 7))))
    outer = DefineSprite()
    outer.place(sp, 1, name="inner", blend="screen")
    outer.show_frame()
    m.place(m.define(outer), 20, name="nested", blend="multiply",
            matrix=Matrix.move(twips(200), twips(220)))
    m.show_frame()
    clips = {"blend_" + n: {} for n in BLEND_MODES}
    clips["nested"] = {"children": ["inner"]}
    return m, {"clips": clips}


@fixture("PlaceObject3 filter lists: empty list, drop shadow, blur, glow, bevel, colour "
         "matrix, a bevel between a drop shadow and a glow; edit texts with drop shadow, "
         "blur and glow lists")
def filters():
    m = Movie()
    backdrop(m)
    k = Kit(m)
    sq = k.rect(60, 40, (255, 255, 255))
    sp = DefineSprite()
    sp.place(sq, 1)
    sp.show_frame()
    sp = m.define(sp)
    lists = [
        [],
        [Filter.drop_shadow((0, 0, 0, 160), 4, 4, 0.785398, 4, 1.0, passes=1)],
        [Filter.blur(6, 2, passes=3)],
        [Filter.glow((255, 255, 0, 255), 8, 8, 2.5, inner=0, knockout=0, passes=1)],
        [Filter.bevel((0, 0, 0, 255), (255, 255, 255, 255), 3, 3, 0.785398, 2)],
        [Filter.color_matrix([0.3, 0.59, 0.11, 0, 0] * 3 + [0, 0, 0, 1, 0])],
        [Filter.drop_shadow((0, 0, 64, 255), 2, 2, 1.5, 3),
         Filter.bevel((0, 0, 0, 255), (255, 255, 255, 255), 3, 3, 0.785398, 2),
         Filter.glow((255, 0, 0, 128), 4, 4, 1.0)],
    ]
    clips = {}
    for i, fl in enumerate(lists):
        m.place(sp, 2 + i, name="filtered%d" % i, filters=fl,
                matrix=Matrix.move(twips(20 + 70 * (i % 6)), twips(40 + 80 * (i // 6))))
        clips["filtered%d" % i] = {}
    # Texts draw their glow, drop-shadow and blur filters themselves, one pass each.
    font = m.define(device_font("Komatuna P", bold=True))
    text_lists = [[Filter.drop_shadow((0, 0, 0, 255), 2, 2, 0.785398, 2)],
                  [Filter.blur(2, 2)],
                  [Filter.glow((0, 128, 255, 255), 3, 3, 2.0),
                   Filter.drop_shadow((0, 0, 0, 200), 1, 1, 0.785398, 1)],
                  [Filter.blur(1, 1), Filter.glow((255, 0, 0, 255), 2, 2, 1.0)]]
    for i, fl in enumerate(text_lists):
        t = m.define(DefineEditText(Rect(0, twips(140), 0, twips(24)), font=font,
                                    height=twips(16), text="Filtered %d" % i,
                                    color=(255, 255, 255)))
        m.place(t, 20 + i, name="filtered_label%d" % i, filters=fl,
                matrix=Matrix.move(twips(20 + 150 * (i % 3)), twips(220 + 40 * (i // 3))))
        clips["filtered_label%d" % i] = {}
    m.show_frame()
    return m, {"clips": clips}


@fixture("DefineButton2: up, over, down and hit records, a record with a filter list and "
         "a blend mode, condition actions on release and on a key")
def button_records():
    m = Movie()
    backdrop(m)
    k = Kit(m)
    up, over = k.rect(100, 30, (60, 60, 160)), k.rect(100, 30, (90, 90, 200))
    down, hit = k.rect(100, 30, (30, 30, 90)), k.rect(100, 30, (0, 0, 0, 0))
    release = Asm(pool=True)
    macros.fscommand(release, "PopMenu")
    key = Asm()
    key.push("key 13")
    key.trace()
    button = m.define(DefineButton2(
        [ButtonRecord(up, 1, ("up",), filters=[Filter.glow((255, 255, 255, 255), 4, 4, 2.0)],
                      blend="screen"),
         ButtonRecord(over, 2, ("over",), matrix=Matrix.move(twips(2), twips(2)),
                      cxform=CXForm(mult=(256, 256, 256, 200))),
         ButtonRecord(down, 3, ("down",)),
         ButtonRecord(hit, 4, ("hit",))],
        [CondAction(("over_down_to_over_up",), release),
         CondAction((), key, key=13)]))
    m.place(button, 2, name="btn_Button2", matrix=Matrix.move(twips(100), twips(100)))
    m.show_frame()
    return m, {"clips": {"btn_Button2": {"roles": ["btn"]}}}


# Fonts and text

@fixture("Device fonts: zero-glyph DefineFont2 for _sans (bold), _serif, _typewriter and "
         "Komatuna P, with edit texts at 12, 13 and 16 px")
def font_device():
    m = Movie()
    backdrop(m)
    k = Kit(m)
    fonts = [device_font("_sans", bold=True), device_font("_serif"),
             device_font("_typewriter", italic=True),
             device_font("Komatuna P", layout=(902, 244, 0)),
             device_font("Komatuna P", bold=True, version=3)]
    clips = {}
    for i, f in enumerate(fonts):
        m.define(f)
        px = (12, 13, 16, 16, 13)[i]
        t = k.text(f, 300, 24, px, "Device %s %d" % (f.name, px))
        m.place(t, 2 + i, name="device%d_text" % i, matrix=Matrix.move(twips(20), twips(20 + 30 * i)))
        clips["device%d_text" % i] = {}
    t = k.text(fonts[3], 300, 24, 16, "日本語のテキスト")
    m.place(t, 10, name="japanese", matrix=Matrix.move(twips(20), twips(200)))
    clips["japanese"] = {}
    m.show_frame()
    return m, {"clips": clips}


@fixture("Embedded DefineFont3 \"Symbol\" from Komatuna P with align zones (combat text "
         "digits), in anim_sct_ clips of several frames holding a *_text field")
def font_embedded3():
    m = Movie()
    backdrop(m)
    k = Kit(m)
    font = m.define(face().font("Symbol", "0123456789+-%!", version=3))
    m.control.append(DefineFontAlignZones(font))
    clips = {}
    for i, name in enumerate(("anim_sct_normaldamage", "anim_sct_crit", "anim_reward_xp")):
        t = k.text(font, 120, 30, 16, "+%d" % (120 * (i + 1)), color=(255, 220, 0), align=1)
        sp = DefineSprite()
        sp.label("show")
        sp.place(t, 1, name="sct_text", filters=[Filter.glow((0, 0, 0, 255), 2, 2, 3.0)])
        sp.show_frame()
        for f in range(1, 6):
            sp.move(1, matrix=Matrix.move(0, twips(-4 * f)),
                    cxform=CXForm(mult=(256, 256, 256, 256 - 40 * f)))
            if f == 5:
                a = Asm()
                a.stop()
                sp.action(a)
            sp.show_frame()
        clip = m.define(sp)
        m.place(clip, 2 + i, name=name, matrix=Matrix.move(twips(40 + 140 * i), twips(150)))
        clips[name] = {"labels": ["show"], "children": ["sct_text"]}
        clips[name + ".sct_text"] = {}
    m.show_frame()
    return m, {"clips": clips, "patterns": {"anim_": "", "_text": ""}}


@fixture("Embedded DefineFont2 (1024 em, Japanese language code) with kana and kanji, "
         "edit texts using its outlines")
def font_embedded2():
    m = Movie()
    backdrop(m)
    k = Kit(m)
    text = "Komatuna ひらがな 漢字"
    font = m.define(face().font("Komatuna P", text, version=2, language=LANG_JAPANESE))
    t = k.text(font, 400, 40, 16, text, use_outlines=True)
    m.place(t, 2, name="outlined", matrix=Matrix.move(twips(20), twips(100)))
    m.show_frame()
    return m, {"clips": {"outlined": {}}}


@fixture("Edit-text layout: left, right, centre and justified alignment, margins, indent, "
         "leading, word wrap, multiline, autosize, border, fields without a layout block")
def text_edit_layout():
    m = Movie()
    backdrop(m)
    font = m.define(device_font("Komatuna P"))
    cases = [
        dict(align=ALIGN_LEFT),
        dict(align=ALIGN_RIGHT, right_margin=200),
        dict(align=ALIGN_CENTER, left_margin=100, right_margin=100),
        dict(align=ALIGN_JUSTIFY, indent=300, word_wrap=True, multiline=True),
        dict(leading=-40, multiline=True),
        dict(leading=200, word_wrap=True, multiline=True, border=True),
        dict(autosize=True),
        dict(),
        dict(max_length=8, read_only=False, no_select=False),
        dict(variable="_root.bound_text"),
    ]
    long_text = "The quick brown fox jumps over the lazy dog, twice over."
    clips = {}
    for i, kw in enumerate(cases):
        t = m.define(DefineEditText(Rect(0, twips(200), 0, twips(50)), font=font,
                                    height=twips(13), text=long_text, color=(255, 255, 255),
                                    **kw))
        name = "layout%d" % i
        m.place(t, 2 + i, name=name, matrix=Matrix.move(twips(20 + 230 * (i % 2)),
                                                        twips(10 + 60 * (i // 2))))
        clips[name] = {}
    t = m.define(DefineEditText(Rect(0, twips(100), 0, twips(20)), font=font, height=twips(12)))
    m.place(t, 20, name="empty")
    clips["empty"] = {}
    m.show_frame()
    return m, {"clips": clips}


@fixture("HTML edit texts: p with align, br, font face/size/color, b, i, u, entities and "
         "an inline img of an exported bitmap")
def text_html():
    m = Movie()
    backdrop(m)
    font = m.define(device_font("Komatuna P"))
    icon = m.define(DefineBitsLossless(checker(8, 8, 2, (255, 255, 0, 255), (0, 0, 0, 0))))
    m.export(icon, "icon_gold")
    texts = [
        '<p align="center"><b>Bold</b> <i>italic</i> <u>under</u></p>',
        'one<br>two<br/>three',
        '<font face="_sans" size="16" color="#ff8000">orange 16</font> plain',
        '&lt;tag&gt; &amp; &quot;quoted&quot; &#65;&#x42;',
        'Gold <img src="icon_gold" width="8" height="8"> 125',
        '<p align="right">right</p><p>left</p>',
    ]
    clips = {}
    for i, html in enumerate(texts):
        t = m.define(DefineEditText(Rect(0, twips(400), 0, twips(40)), font=font,
                                    height=twips(13), text=html, html=True, multiline=True,
                                    word_wrap=True, color=(255, 255, 255)))
        m.place(t, 2 + i, name="html%d" % i, matrix=Matrix.move(twips(20), twips(10 + 48 * i)))
        clips["html%d" % i] = {}
    m.show_frame()
    return m, {"clips": clips}


@fixture("Static text: DefineText (RGB) and DefineText2 (RGBA) runs with font changes, "
         "offsets and advances from an embedded font")
def text_static():
    m = Movie()
    backdrop(m)
    font3 = m.define(face().font("Komatuna P", "Static text 123", version=3))
    font2 = m.define(face().font("Komatuna P", "Static text 123", version=2))
    runs = [layout_run(font3, "Static", twips(16), (255, 255, 255), x=0, y=twips(16)),
            layout_run(font2, " text", twips(12), (255, 200, 0), y=twips(16)),
            layout_run(font3, "123", twips(13), x=twips(20), y=twips(40))]
    t1 = m.define(DefineText(Rect(0, twips(200), 0, twips(50)), runs))
    runs2 = [layout_run(font3, "321 text", twips(16), (0, 255, 0, 128), x=0, y=twips(16))]
    t2 = m.define(DefineText(Rect(0, twips(200), 0, twips(30)), runs2,
                             matrix=Matrix.scaled(1.0, 1.0, twips(2), 0), alpha=True))
    m.place(t1, 2, matrix=Matrix.move(twips(20), twips(40)))
    m.place(t2, 3, matrix=Matrix.move(twips(20), twips(140)))
    m.show_frame()
    return m, None


# ActionScript

@fixture("Push of all ten value types, arithmetic, comparison, logic and string actions, "
         "variables, properties and trace")
def as_basic():
    m = Movie()
    backdrop(m)
    a = Asm(pool=True)
    a.push("s", "text", "f", Float32(0.5), "n", None, "u", UNDEFINED, "b", True, "d", 0.1,
           "i", -42, "big", 2 ** 40, "neg0", -0.0)
    for _ in range(9):
        a.set_variable()
    a.push("i")
    a.get_variable()
    a.store_register(0)
    a.push(Register(0), 3)
    a.add2()
    a.trace()
    for op in ("add", "subtract", "multiply", "divide", "equals", "less", "and_", "or_",
               "add2", "less2", "equals2", "strict_equals", "greater", "modulo",
               "bit_and", "bit_or", "bit_xor", "bit_lshift", "bit_rshift", "bit_urshift"):
        a.push(7, 3)
        getattr(a, op)()
        a.trace()
    a.push(1)
    a.not_()
    a.trace()
    a.push("abc", "abd")
    a.string_equals()
    a.trace()
    a.push("abc", "abd")
    a.string_less()
    a.trace()
    a.push("abc", "abd")
    a.string_greater()
    a.trace()
    a.push("hello")
    a.string_length()
    a.trace()
    a.push("hello", 2, 3)
    a.string_extract()
    a.trace()
    a.push("ひらがな")
    a.mb_string_length()
    a.trace()
    a.push("ひらがな", 2, 2)
    a.mb_string_extract()
    a.trace()
    a.push("A")
    a.char_to_ascii()
    a.ascii_to_char()
    a.trace()
    a.push("foo", "bar")
    a.string_add()
    a.push_duplicate()
    a.stack_swap()
    a.pop()
    a.trace()
    a.push(3.7)
    a.to_integer()
    a.to_number()
    a.to_string()
    a.type_of()
    a.trace()
    a.push(5)
    a.increment()
    a.decrement()
    a.trace()
    a.push("", 0)        # _x of the current clip
    a.get_property()
    a.trace()
    a.push("", 6, 50)    # _alpha = 50
    a.set_property()
    a.get_time()
    a.pop()
    a.push(10)
    a.random_number()
    a.pop()
    a.push("local", 1)
    a.define_local()
    a.push("local2")
    a.define_local2()
    a.push("s")
    a.delete2()
    a.pop()
    m.action(a)
    m.show_frame()
    return m, None


@fixture("Branches: forward and backward If and Jump, a counting loop, nested conditions "
         "and a jump over a long block")
def as_branches():
    m = Movie()
    backdrop(m)
    a = Asm(pool=True)
    macros.set_var(a, "i", 0)
    macros.while_(a, Binary("<", Var("i"), 10), lambda b: (
        macros.if_(b, Binary("==", Binary("%", Var("i"), 2), 0),
                   lambda c: macros.trace(c, concat("even ", Var("i"))),
                   lambda c: macros.trace(c, concat("odd ", Var("i")))),
        macros.set_var(b, "i", Binary("+", Var("i"), 1))))
    a.jump("far")
    for k in range(1500):
        a.push("filler%d" % (k % 10))
        a.pop()
    a.label("far")
    a.push("after the long jump")
    a.trace()
    a.label("back")
    a.push("j")
    a.get_variable()
    a.push(3)
    a.less2()
    a.not_()
    a.if_("done")
    macros.set_var(a, "j", Binary("+", Var("j"), 1))
    a.jump("back")
    a.label("done")
    m.action(a)
    m.show_frame()
    return m, None


@fixture("Functions: DefineFunction, DefineFunction2 with preloaded registers, parameters "
         "and locals, CallFunction, CallMethod, Return, objects and arrays, DoInitAction")
def as_functions():
    m = Movie()
    backdrop(m)
    a = Asm(pool=True)
    body = Asm()
    body.push("x")
    body.get_variable()
    body.push("y")
    body.get_variable()
    body.add2()
    body.return_()
    a.define_function("sum", ["x", "y"], body)
    f2 = Function2(["count", "label"], preload=("this", "arguments", "_root", "_parent", "_global"),
                   suppress=("super",))
    total = f2.local("total")
    f2.push(total, 0)
    f2.pop()
    f2.push(0)
    f2.store_register(total)
    f2.pop()
    f2.push(f2.reg("label"), f2.reg("count"))
    f2.add2()
    f2.return_()
    a.define_function2("describe", f2)
    a.push(4, 3, 2, "sum")
    a.call_function()
    a.trace()
    a.push("items", 3, 2, 1, 3)
    a.init_array()
    a.set_variable()
    a.push("n", "v", 1, 1)
    a.init_object()
    a.pop()
    a.push(0, "Object")
    a.new_object()
    a.pop()
    macros.evaluate(a, CallMethod(Var("items"), "push", 4))
    macros.trace(a, macros.Member(Var("items"), "length"))
    macros.trace(a, macros.CallFunction("describe", 3, "items: "))
    m.action(a)
    holder = m.define(DefineSprite())
    holder.show_frame()
    init = Asm(pool=True)
    macros.set_var(init, "_global.initialised", True)
    m.control.append(DoInitAction(holder.id, init))
    m.place(holder, 2, name="holder")
    m.show_frame()
    return m, {"clips": {"holder": {}}}


@fixture("fscommand: constant arguments through GetURL, computed arguments through GetURL2, "
         "answers read from _root.retval in the same script")
def as_fscommand():
    m = Movie()
    backdrop(m)
    a = Asm(pool=True)
    macros.fscommand(a, "IsSaveSlotValid", "0")
    macros.if_retval(a, True, lambda b: macros.fscommand(b, "ContinueGame"),
                     lambda b: macros.fscommand(b, "ResetSaveFile", "0"))
    macros.fscommand(a, "GetSaveSlot")
    macros.set_var(a, "slot", RETVAL)
    macros.fscommand(a, "SetSaveSlot", concat("", Binary("+", Var("slot"), 1)))
    macros.fscommand(a, "WM_setlevel", concat("levels/castle", "|", 2))
    macros.fscommand(a, "PushMenu", "menu_About")
    macros.trace(a, concat("retval=", RETVAL))
    # The game answers some commands with an array of arguments.
    macros.fscommand(a, "GetString2", "QUEST_TITLE")
    args = root("ParsedStringArgs")
    macros.trace(a, macros.Member(args, "length"))
    macros.trace(a, macros.Member(args, 0))
    macros.set_var(a, "second", macros.Member(args, 1))
    m.action(a)
    m.show_frame()
    return m, None


@fixture("Handlers on named clips: onRelease, onPress, onRollOver, onReleaseOutside and "
         "on_clicked functions, goto-and-play, setting texts, members the game writes")
def as_clip_handlers():
    m = Movie()
    backdrop(m)
    k = Kit(m)
    font = m.define(device_font("Komatuna P"))
    btn = k.button(120, 30, (40, 80, 160), text_font=font, text="Back")
    field = k.text(font, 200, 20, 13, "credits")
    menu = k.menu([(btn, 1, {"name": "btn_back"}),
                   (field, 2, {"name": "MENU_CREDITS", "matrix": Matrix.move(0, twips(40))})])
    m.place(menu, 2, name="menu_About", matrix=Matrix.move(twips(100), twips(100)))
    a = Asm(pool=True)
    clip = "_root.menu_About.btn_back"
    macros.on(a, clip, "onRelease", lambda f: (
        macros.goto_and_play(f, macros.Reg(f.reg("this")), "released"),
        macros.fscommand(f, "PopMenu")))
    macros.on(a, clip, "onPress", lambda f: macros.goto_and_play(f, THIS, "pressed"))
    macros.on(a, clip, "onRollOver", lambda f: macros.goto_and_play(f, THIS, "focus_in"))
    macros.on(a, clip, "onReleaseOutside", lambda f: macros.goto_and_play(f, THIS, "idle"))
    for event in ("onRollOut", "onDragOver", "onDragOut"):
        macros.on(a, clip, event, lambda f: macros.trace(f, macros.Member(THIS, "_name")))
    macros.on(a, clip, "on_clicked", lambda f: macros.fscommand(f, "PopMenu"))
    macros.set_text(a, "_root.menu_About.MENU_CREDITS", "Credits")
    macros.set_text(a, "_root.menu_About.btn_back.text", "<b>Back</b>", html=True)
    macros.set_member(a, path("_root.menu_About.btn_back"), "skillid", 3)
    macros.set_member(a, Var("_root"), "confirm_msg", "Sure?")
    macros.trace(a, Binary("==", macros.Member(root("menu_About"), "undefined_member"),
                           UNDEFINED))
    macros.goto_and_play(a, "_root.menu_About", "show")
    m.action(a)
    m.show_frame()
    manifest = {"clips": {
        "menu_About": {"labels": list(MENU_LABELS), "children": ["btn_back", "MENU_CREDITS"],
                       "roles": ["menu_"]},
        "menu_About.btn_back": {"labels": list(BUTTON_LABELS), "children": ["text"],
                                "roles": ["btn"]},
        # Capitals: "MENU_" is not the framework's "menu_", so the text is no menu.
        "menu_About.MENU_CREDITS": {"roles": []},
    }}
    return m, manifest


@fixture("Timeline actions: Play, Stop, GotoFrame, GoToLabel, NextFrame, PrevFrame, "
         "SetTarget (dotted, slash and _root targets), SetTarget2, GotoFrame2 with and "
         "without scene bias, child frame scripts, Call")
def as_timeline():
    m = Movie()
    backdrop(m)
    k = Kit(m)
    child = DefineSprite()
    for f in range(4):
        if f == 2:
            child.label("middle")
        a = Asm()
        a.push("child frame %d" % f)
        a.trace()
        if f == 3:
            a.stop()
        child.action(a)
        child.show_frame()
    child = m.define(child)
    m.place(child, 2, name="child")
    m.place(k.rect(10, 10, (255, 255, 255)), 3, name="dot")
    a = Asm(pool=True)
    a.push("root frame 0")
    a.trace()
    # Targets in dotted, slash and _root forms.
    a.set_target("_root.child")
    a.set_target("/child")
    a.set_target("child")
    a.goto_frame(1)
    a.next_frame()
    a.prev_frame()
    a.goto_label("middle")
    a.play()
    a.set_target("")
    a.push("child")
    a.set_target2()
    a.push(2)
    a.goto_frame2(False)
    a.push("middle")
    a.goto_frame2(True, scene_bias=1)
    a.push("")
    a.set_target2()
    a.push("child:middle")
    a.call()
    a.stop()
    m.action(a)
    m.show_frame()
    m.label("second")
    b = Asm()
    b.stop()
    m.action(b)
    m.show_frame()
    return m, {"clips": {"child": {"labels": ["middle"]}, "dot": {}}}


@fixture("A constant pool of 300 strings (Constant16 pushes), strings beyond the pool, "
         "and 32-bit integer and double pushes at the type boundaries")
def as_big_pool():
    m = Movie()
    backdrop(m)
    a = Asm(pool=True)
    for k in range(300):
        a.push("name_%03d" % k, k)
        a.set_variable()
    a.push(2 ** 31 - 1, -2 ** 31, 2 ** 31, 1.5e-300, float("inf"), -1.0, 0.0)
    for _ in range(7):
        a.pop()
    m.action(a)
    m.show_frame()
    return m, None


# Menu framework samples

@fixture("A sample menu: menu clip with show/hide/focus labels and onPush/onPop, buttons, "
         "option clip, list entries entry00-06, btn_PrevEntry/btn_NextEntry, a drag "
         "source and drop target, a dead zone, a hit zone, a 101-frame bar, a flush_text "
         "marker")
def menu_sample():
    m = Movie()
    backdrop(m)
    k = Kit(m)
    font = m.define(device_font("Komatuna P", bold=True))
    btn = k.button(120, 28, (60, 60, 160), text_font=font, text="OK")
    entry = k.segments(("idle", "focus_in", "focus_out"),
                       [(k.rect(200, 24, (40, 40, 40)), 1, {}),
                        (k.text(font, 200, 24, 12, "row"), 2, {"name": "text"})])
    option = k.segments(("toggle_on", "toggle_off", "true", "false"),
                        [(k.text(font, 100, 20, 13, "On"), 1, {"name": "setting"})])
    bar = k.bar(200, 10, (0, 200, 0))
    invisible = k.rect(480, 40, (0, 0, 0, 0))
    content = [(btn, 1, {"name": "btn_OK"}),
               (option, 2, {"name": "option_VolumeFX", "matrix": Matrix.move(0, twips(40))})]
    for i in range(7):
        content.append((entry, 10 + i, {"name": "entry%02d" % i,
                                        "matrix": Matrix.move(twips(140), twips(28 * i))}))
    content += [(btn, 20, {"name": "btn_PrevEntry", "matrix": Matrix.move(twips(350), 0)}),
                (btn, 21, {"name": "btn_NextEntry", "matrix": Matrix.move(twips(350), twips(170))}),
                (btn, 22, {"name": "btn_skill01_dragable", "matrix": Matrix.move(0, twips(200))}),
                (btn, 23, {"name": "btn_activeskill0_drop", "matrix": Matrix.move(twips(140), twips(200))}),
                (invisible, 24, {"name": "deadzone_top"}),
                (invisible, 25, {"name": "hitzone"}),
                (bar, 26, {"name": "bar_hp", "matrix": Matrix.move(0, twips(250))}),
                (k.rect(1, 1, (0, 0, 0, 0)), 27, {"name": "flush_text"}),
                # Instance names may hold spaces.
                (k.text(font, 200, 20, 12, "Sword"), 28, {"name": "inventory item name",
                                                         "matrix": Matrix.move(0, twips(270))})]

    def script(a):
        macros.define(a, "onIncOption", lambda f: macros.fscommand(f, "IncOption", "VolumeFX"))
        macros.on(a, THIS_PATH("btn_OK"), "onRelease",
                  lambda f: macros.fscommand(f, "PushMenu", "menu_About"))
    menu = k.menu(content, script)
    m.place(menu, 2, name="menu_Sample", matrix=Matrix.move(twips(20), twips(20)))
    m.show_frame()
    clips = {"menu_Sample": {"labels": list(MENU_LABELS), "roles": ["menu_"],
                             "children": ["btn_OK", "option_VolumeFX", "entry00", "entry06",
                                          "btn_PrevEntry", "btn_NextEntry", "flush_text"]},
             "menu_Sample.btn_OK": {"roles": ["btn"], "labels": list(BUTTON_LABELS)},
             "menu_Sample.option_VolumeFX": {"roles": ["option_"],
                                             "labels": ["toggle_on", "toggle_off", "true",
                                                        "false"]},
             "menu_Sample.btn_PrevEntry": {"roles": ["btn"]},
             "menu_Sample.btn_NextEntry": {"roles": ["btn"]},
             "menu_Sample.btn_skill01_dragable": {"roles": ["btn", "dragable"]},
             "menu_Sample.btn_activeskill0_drop": {"roles": ["btn", "drop"]},
             "menu_Sample.deadzone_top": {"roles": ["deadzone_"]},
             "menu_Sample.hitzone": {"roles": ["hitzone"]},
             "menu_Sample.flush_text": {"roles": ["flush_text"]},
             "menu_Sample.bar_hp": {},
             "menu_Sample.inventory item name": {}}
    for i in range(7):
        clips["menu_Sample.entry%02d" % i] = {"roles": ["entry"],
                                              "labels": ["idle", "focus_in", "focus_out"]}
    return m, {"clips": clips}


def THIS_PATH(name):
    """A child of the clip whose frame script runs."""
    return macros.Member(THIS, name)


def build(name):
    for n, _, fn in FIXTURES:
        if n == name:
            return fn()
    raise KeyError(name)


def write_corpus(out):
    os.makedirs(out, exist_ok=True)
    index = []
    for name, description, fn in FIXTURES:
        movie, manifest = fn()
        data = movie.bytes()
        with open(os.path.join(out, name + ".swf"), "wb") as f:
            f.write(data)
        entry = {"name": name, "file": name + ".swf", "description": description,
                 "bytes": len(data), "model": name + ".model.json"}
        with open(os.path.join(out, name + ".model.json"), "w", encoding="utf-8") as f:
            f.write(model_json(movie))
        if manifest is not None:
            with open(os.path.join(out, name + ".manifest.json"), "w", encoding="utf-8") as f:
                json.dump(manifest, f, indent=1, sort_keys=True, ensure_ascii=False)
                f.write("\n")
            entry["manifest"] = name + ".manifest.json"
        if name.startswith(("header_", "shape_")):
            bitmaps = {t.id: t.rgba for t in movie.control if isinstance(t, DefineBitsLossless)}
            with open(os.path.join(out, name + ".svg"), "w", encoding="utf-8") as f:
                f.write(movie_svg(movie, bitmaps))
            entry["svg"] = name + ".svg"
        index.append(entry)
    fnt = sct_font()
    with open(os.path.join(out, "SCT_Font_3.fnt"), "wb") as f:
        f.write(fnt)
    index.append({"name": "SCT_Font_3", "file": "SCT_Font_3.fnt",
                  "description": "Bitmap font of the combat text (codes 32-126, 16 px)",
                  "bytes": len(fnt)})
    with open(os.path.join(out, "index.json"), "w", encoding="utf-8") as f:
        json.dump(index, f, indent=1, sort_keys=True, ensure_ascii=False)
        f.write("\n")
    return index


def sct_font():
    """Codes 32 to 126 at 16 px, 16 x 20 pictures, baseline row 16, one pixel spacing."""
    return font_from_face(face(), 32, 126, 16, 20, 16, 16, 1, color=(255, 255, 255))


def main(argv):
    if len(argv) != 2:
        print("usage: python3 -m swfgen.corpus OUTPUT_FOLDER", file=sys.stderr)
        return 2
    index = write_corpus(argv[1])
    print("swfgen: wrote %d files to %s" % (len(index), argv[1]))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
