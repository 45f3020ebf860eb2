"""Fonts: DefineFont2 and DefineFont3 with glyphs taken from a TrueType face, their
DefineFontAlignZones table, and zero-glyph device fonts that only name a face.

TrueType outlines are quadratic, so each on-curve/off-curve run maps to SWF curve records
(implied on-curve points are the midpoints of two off-curve points). DefineFont2 glyphs are
on a 1024-unit em square, DefineFont3 glyphs on a 20 x 1024 one; the face's units are
scaled to these and the y axis is flipped (SWF y grows downward).
"""
import io

import numpy as np
from fontTools.pens.basePen import BasePen
from fontTools.ttLib import TTFont

from .bits import BitWriter
from .shapes import Shape
from .tags import DEFINE_FONT2, DEFINE_FONT3, DEFINE_FONT_ALIGN_ZONES, Definition, Tag

KOMATUNA_P = "/usr/share/fonts/truetype/komatuna/komatuna-p.ttf"

LANG_LATIN, LANG_JAPANESE = 1, 2


class _ShapePen(BasePen):
    """Draws a glyph into a Shape; the first move sets fill style 0 to the glyph fill."""

    def __init__(self, glyphset, scale, shape):
        BasePen.__init__(self, glyphset)
        self.scale = scale
        self.shape = shape
        self.first = True
        self.start = None
        self.pen = None

    def _p(self, pt):
        return (int(round(pt[0] * self.scale)), int(round(-pt[1] * self.scale)))

    def _moveTo(self, pt):
        p = self._p(pt)
        self.shape.move_to(*p, fill0=1 if self.first else None)
        self.first = False
        self.start = self.pen = p

    def _lineTo(self, pt):
        p = self._p(pt)
        if p != self.pen:
            self.shape.line_to(*p)
        self.pen = p

    def _qCurveToOne(self, pt1, pt2):
        c, p = self._p(pt1), self._p(pt2)
        self.shape.curve_to(*c, *p)
        self.pen = p

    def _curveToOne(self, pt1, pt2, pt3):
        raise ValueError("cubic outlines are not supported")

    def _closePath(self):
        if self.pen != self.start:
            self.shape.line_to(*self.start)
            self.pen = self.start

    _endPath = _closePath


class Glyph:
    def __init__(self, code, shape, advance, bounds):
        self.code = code
        self.shape = shape
        self.advance = int(advance)
        self.bounds = bounds


class DefineFont(Definition):
    """DefineFont2 (version 2) or DefineFont3 (version 3). Glyphs are kept sorted by code.
    `layout` = (ascent, descent, leading) in the font's em units, or None."""

    def __init__(self, name, glyphs=(), version=3, bold=False, italic=False,
                 layout=None, language=LANG_LATIN, small_text=False):
        if not name:
            raise ValueError("a font needs a name")
        self.name = name
        self.glyphs = sorted(glyphs, key=lambda g: g.code)
        codes = [g.code for g in self.glyphs]
        if len(set(codes)) != len(codes):
            raise ValueError("duplicate glyph code")
        self.version = version
        self.code = DEFINE_FONT3 if version == 3 else DEFINE_FONT2
        self.bold, self.italic = bold, italic
        self.layout = layout
        self.language = language
        self.small_text = small_text

    @property
    def em(self):
        return 20480 if self.version == 3 else 1024

    def glyph_index(self, code):
        for i, g in enumerate(self.glyphs):
            if g.code == code:
                return i
        raise KeyError("font %r has no glyph for U+%04X" % (self.name, code))

    def _tables(self, wide):
        """Offset table, code-table offset and the glyph shapes."""
        shapes = [g.shape.glyph_bytes() for g in self.glyphs]
        entry = 4 if wide else 2
        pos = entry * (len(shapes) + 1)
        offsets = []
        for s in shapes:
            offsets.append(pos)
            pos += len(s)
        return offsets, pos, shapes

    def wide_offsets(self):
        offsets, code_table, _ = self._tables(False)
        return code_table > 0xFFFF

    def body(self):
        wide = self.wide_offsets()
        offsets, code_table, shapes = self._tables(wide)
        name = self.name.encode("utf-8")
        if len(name) > 255:
            raise ValueError("font name too long")
        w = BitWriter().u16(self.id)
        w.ub(1, self.layout is not None).ub(1, 0).ub(1, self.small_text).ub(1, 0)
        w.ub(1, wide).ub(1, 1).ub(1, self.italic).ub(1, self.bold)
        w.u8(self.language).u8(len(name)).raw(name)
        w.u16(len(self.glyphs))
        put = w.u32 if wide else w.u16
        for o in offsets:
            put(o)
        put(code_table)
        for s in shapes:
            w.raw(s)
        for g in self.glyphs:
            w.u16(g.code)
        if self.layout is not None:
            ascent, descent, leading = self.layout
            w.u16(ascent).u16(descent).s16(leading)
            for g in self.glyphs:
                w.s16(g.advance)
            for g in self.glyphs:
                g.bounds.write(w)
            w.u16(0)
        return w.bytes()


def device_font(name, bold=False, italic=False, version=2, layout=None):
    """A font without glyphs: text in it is drawn from the named device face."""
    return DefineFont(name, [], version=version, bold=bold, italic=italic, layout=layout)


class FontFace:
    """A TrueType face read once, giving glyphs for fonts."""

    def __init__(self, path=KOMATUNA_P):
        # Read whole, so no file stays open behind the lazily loaded tables.
        with open(path, "rb") as f:
            self.tt = TTFont(io.BytesIO(f.read()), lazy=True)
        self.cmap = self.tt.getBestCmap()
        self.glyphset = self.tt.getGlyphSet()
        self.units = self.tt["head"].unitsPerEm
        hhea = self.tt["hhea"]
        self.ascent, self.descent, self.line_gap = hhea.ascent, -hhea.descent, hhea.lineGap

    def glyph(self, code, version):
        em = 20480 if version == 3 else 1024
        scale = em / self.units
        name = self.cmap.get(code)
        if name is None:
            raise KeyError("the face has no glyph for U+%04X" % code)
        shape = Shape()
        self.glyphset[name].draw(_ShapePen(self.glyphset, scale, shape))
        advance = int(round(self.tt["hmtx"][name][0] * scale))
        return Glyph(code, shape, advance, shape.edge_bounds())

    def font(self, name, text, version=3, bold=False, italic=False, language=LANG_LATIN):
        codes = sorted(set(ord(c) for c in text))
        glyphs = [self.glyph(c, version) for c in codes]
        scale = (20480 if version == 3 else 1024) / self.units
        layout = (int(round(self.ascent * scale)), int(round(self.descent * scale)),
                  int(round(self.line_gap * scale)))
        return DefineFont(name, glyphs, version=version, bold=bold, italic=italic,
                          layout=layout, language=language)


def float16_bytes(v):
    """IEEE 754 half precision, little-endian."""
    return np.array([v], dtype="<f2").tobytes()


class DefineFontAlignZones(Tag):
    """One X zone (left edge, width) and one Y zone (top edge, height) per glyph, in units
    of 1/1024 em, from the glyph's bounds."""
    code = DEFINE_FONT_ALIGN_ZONES

    def __init__(self, font, csm_hint=1):
        self.font = font
        self.csm_hint = csm_hint

    def zones(self):
        k = 1024.0 / self.font.em
        out = []
        for g in self.font.glyphs:
            b = g.bounds
            out.append(((b.x_min * k, (b.x_max - b.x_min) * k),
                        (b.y_min * k, (b.y_max - b.y_min) * k)))
        return out

    def body(self):
        w = BitWriter().u16(self.font.id)
        w.ub(2, self.csm_hint).ub(6, 0)
        for x_zone, y_zone in self.zones():
            w.u8(2)
            for coord, extent in (x_zone, y_zone):
                w.raw(float16_bytes(coord) + float16_bytes(extent))
            w.ub(6, 0).ub(1, 1).ub(1, 1)
        return w.bytes()
