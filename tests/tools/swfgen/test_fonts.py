"""Fonts and texts: glyphs go from the TrueType face into SWF records and come back, read by
yaswfp, as the same outlines fontTools sees; zones, device fonts, edit and static texts."""
import struct
import unittest

import numpy as np
from fontTools.pens.areaPen import AreaPen
from fontTools.pens.boundsPen import ControlBoundsPen
from fontTools.pens.recordingPen import RecordingPen
from fontTools.pens.transformPen import TransformPen

import support  # noqa: F401
from support import parse
from swfgen import check
from swfgen.fonts import (LANG_JAPANESE, DefineFontAlignZones, FontFace, device_font)
from swfgen.records import Rect
from swfgen.tags import Movie
from swfgen.text import ALIGN_JUSTIFY, DefineEditText, DefineText, TextRun, layout_run

FACE = FontFace()
SAMPLE = "A8gあ漢%"


def ttf_segments(code, scale):
    """The face's outline of `code` as ("L", p0, p1) and ("Q", p0, c, p1) segments in SWF
    space (scaled, y flipped), implied on-curve points made explicit, contours closed."""
    rec = RecordingPen()
    FACE.glyphset[FACE.cmap[code]].draw(rec)
    out = []
    start = cur = None

    def tr(p):
        return (p[0] * scale, -p[1] * scale)

    for op, pts in rec.value:
        pts = [tr(p) if p is not None else None for p in pts]
        if op == "moveTo":
            start = cur = pts[0]
        elif op == "lineTo":
            if pts[0] != cur:
                out.append(("L", cur, pts[0]))
            cur = pts[0]
        elif op == "qCurveTo":
            offs, end = list(pts[:-1]), pts[-1]
            if end is None:      # a contour of off-curve points only
                end = ((offs[-1][0] + offs[0][0]) / 2, (offs[-1][1] + offs[0][1]) / 2)
                start = cur = end
            for i, c in enumerate(offs):
                nxt = end if i == len(offs) - 1 else ((c[0] + offs[i + 1][0]) / 2,
                                                      (c[1] + offs[i + 1][1]) / 2)
                out.append(("Q", cur, c, nxt))
                cur = nxt
        elif op in ("closePath", "endPath"):
            if cur != start:
                out.append(("L", cur, start))
            cur = start
    return out


def swf_segments(records):
    """Segments of a glyph's shape records as yaswfp decoded them."""
    out = []
    pen = (0, 0)
    for r in records:
        if r.name == "StyleChangeRecord":
            if r.StateMoveTo:
                pen = (r.MoveDeltaX, r.MoveDeltaY)
        elif r.name == "StraightEdgeRecord":
            end = (pen[0] + getattr(r, "DeltaX", 0), pen[1] + getattr(r, "DeltaY", 0))
            out.append(("L", pen, end))
            pen = end
        else:
            c = (pen[0] + r.ControlDeltaX, pen[1] + r.ControlDeltaY)
            end = (c[0] + r.AnchorDeltaX, c[1] + r.AnchorDeltaY)
            out.append(("Q", pen, c, end))
            pen = end
    return out


def draw_segments(segments, pen):
    cur = None
    for seg in segments:
        if seg[1] != cur:
            if cur is not None:
                pen.closePath()
            pen.moveTo(seg[1])
        if seg[0] == "L":
            pen.lineTo(seg[2])
        else:
            pen.qCurveTo(seg[2], seg[3])
        cur = seg[-1]
    if cur is not None:
        pen.closePath()


class Glyphs(unittest.TestCase):
    def font_tag(self, version, text=SAMPLE, **kw):
        m = Movie()
        font = m.define(FACE.font("Komatuna P", text, version=version, **kw))
        m.show_frame()
        self.assertEqual(check.compare_movie(m, m.bytes()), [])
        return font, parse(m).tags[1]

    def test_define_font3_glyphs_equal_the_face_outlines_exactly(self):
        font, tag = self.font_tag(3)
        for code, shape in zip(tag.CodeTable, tag.GlyphShapeTable):
            with self.subTest(char=chr(code)):
                got = swf_segments(shape.ShapeRecords)
                want = ttf_segments(code, 20)
                self.assertEqual(got, [tuple([s[0]] + [tuple(map(int, p)) for p in s[1:]])
                                       for s in want])
                self.assertTrue(all(float(v).is_integer() for s in want for p in s[1:] for v in p))

    def test_define_font2_glyphs_keep_area_and_bounds(self):
        font, tag = self.font_tag(2)
        for code, shape, bounds in zip(tag.CodeTable, tag.GlyphShapeTable, tag.FontBoundsTable):
            with self.subTest(char=chr(code)):
                segs = swf_segments(shape.ShapeRecords)
                swf_area = AreaPen()
                draw_segments(segs, swf_area)
                ttf_area = AreaPen()
                FACE.glyphset[FACE.cmap[code]].draw(TransformPen(ttf_area, (1, 0, 0, -1, 0, 0)))
                # Implied points at half units are rounded: each point moves by at most
                # half a unit, so the area moves by at most half the outline's length.
                length = sum(np.hypot(s[-1][0] - s[1][0], s[-1][1] - s[1][1]) for s in segs)
                self.assertAlmostEqual(swf_area.value, ttf_area.value, delta=0.5 * length)
                cb = ControlBoundsPen(None)
                FACE.glyphset[FACE.cmap[code]].draw(TransformPen(cb, (1, 0, 0, -1, 0, 0)))
                x0, y0, x1, y1 = cb.bounds
                for got, want in zip(bounds, (x0, x1, y0, y1)):
                    self.assertLessEqual(abs(got - want), 1)

    def test_advances_and_layout_follow_the_face(self):
        font, tag = self.font_tag(3, language=LANG_JAPANESE, bold=True)
        hmtx = FACE.tt["hmtx"]
        self.assertEqual(tag.FontAdvanceTable,
                         [hmtx[FACE.cmap[c]][0] * 20 for c in tag.CodeTable])
        hhea = FACE.tt["hhea"]
        self.assertEqual((tag.FontAscent, tag.FontDecent), (hhea.ascent * 20, -hhea.descent * 20))
        self.assertEqual((tag.LanguageCode, tag.FontFlagsBold, tag.FontFlagsWideCodes),
                         ("Japanese", 1, 1))
        self.assertEqual(tag.CodeTable, sorted(ord(c) for c in set(SAMPLE)))

    def test_wide_offsets_when_the_glyphs_pass_64_kilobytes(self):
        text = "".join(chr(c) for c in range(0x4E00, 0x4E00 + 800) if c in FACE.cmap)
        font, tag = self.font_tag(3, text=text)
        self.assertEqual(tag.FontFlagsWideOffsets, 1)
        self.assertGreater(tag.CodeTableOffset, 0xFFFF)

    def test_zones_hold_each_glyph_box_in_half_precision(self):
        m = Movie()
        font = m.define(FACE.font("Symbol", "0123+-", version=3))
        zones = DefineFontAlignZones(font)
        m.control.append(zones)
        m.show_frame()
        self.assertEqual(check.compare_movie(m, m.bytes()), [])
        body = zones.body()
        self.assertEqual(struct.unpack("<H", body[:2])[0], font.id)
        pos = 3
        for g in font.glyphs:
            self.assertEqual(body[pos], 2)
            values = np.frombuffer(body[pos + 1:pos + 9], "<f2").astype(float)
            b = g.bounds
            want = [b.x_min / 20, (b.x_max - b.x_min) / 20, b.y_min / 20, (b.y_max - b.y_min) / 20]
            np.testing.assert_allclose(values, want, rtol=1e-3, atol=0.5)
            self.assertEqual(body[pos + 9], 0b11)
            pos += 10
        self.assertEqual(pos, len(body))

    def test_device_fonts_have_no_glyphs(self):
        m = Movie()
        for f in (device_font("_sans", bold=True), device_font("_typewriter", italic=True),
                  device_font("Komatuna P", version=3, layout=(902, 244, 0))):
            m.define(f)
        m.show_frame()
        self.assertEqual(check.compare_movie(m, m.bytes()), [])
        tags = parse(m).tags[1:4]
        self.assertEqual([(t.FontName, t.NumGlyphs, t.FontFlagsBold, t.FontFlagsItalic)
                          for t in tags],
                         [("_sans", 0, 1, 0), ("_typewriter", 0, 0, 1), ("Komatuna P", 0, 0, 0)])
        with self.assertRaises(ValueError):
            device_font("")


class Texts(unittest.TestCase):
    def test_edit_text_fields_round_trip(self):
        m = Movie()
        font = m.define(device_font("Komatuna P"))
        fields = [
            DefineEditText(Rect(0, 2000, 0, 400), font=font, height=260, text="<b>x</b>",
                           html=True, color=(1, 2, 3, 4), align=ALIGN_JUSTIFY, left_margin=20,
                           right_margin=40, indent=60, leading=-80, word_wrap=True,
                           multiline=True, autosize=True, border=True, variable="_root.v"),
            DefineEditText(Rect(-20, 20, -20, 20)),
            DefineEditText(Rect(0, 100, 0, 100), font=font, height=320, max_length=5,
                           read_only=False, no_select=False, password=True, text=""),
        ]
        for f in fields:
            m.define(f)
        m.show_frame()
        self.assertEqual(check.compare_movie(m, m.bytes()), [])
        html = parse(m).tags[2]
        self.assertEqual((html.HTML, html.Align, html.Leading & 0xFFFF, html.VariableName),
                         (1, 3, (-80) & 0xFFFF, "_root.v"))

    def test_static_text_advances_scale_with_the_height(self):
        m = Movie()
        font = m.define(FACE.font("Komatuna P", "Hi", version=3))
        run = layout_run(font, "HiH", 320, (255, 0, 0), x=10, y=300)
        self.assertEqual([a for _, a in run.glyphs],
                         [round(font.glyphs[font.glyph_index(ord(c))].advance * 320 / 20480)
                          for c in "HiH"])
        m.define(DefineText(Rect(0, 1000, 0, 400), [run, layout_run(font, "i", 240)]))
        m.define(DefineText(Rect(0, 1000, 0, 400), [run], alpha=True))
        m.show_frame()
        self.assertEqual(check.compare_movie(m, m.bytes()), [])
        with self.assertRaises(KeyError):
            layout_run(font, "Z", 320)
        with self.assertRaises(ValueError):
            TextRun([(0, 1)] * 256)


if __name__ == "__main__":
    unittest.main()
