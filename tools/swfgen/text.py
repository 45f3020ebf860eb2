"""Text characters: DefineEditText (fields with layout, HTML, wrap, autosize) and static
DefineText / DefineText2 built from an embedded font's glyphs and advances."""
from .bits import BitWriter, signed_bits, unsigned_bits
from .records import Matrix, write_color
from .tags import DEFINE_EDIT_TEXT, DEFINE_TEXT, DEFINE_TEXT2, Definition

ALIGN_LEFT, ALIGN_RIGHT, ALIGN_CENTER, ALIGN_JUSTIFY = 0, 1, 2, 3


class DefineEditText(Definition):
    """Bounds in twips; `height` is the text height in twips (pixel size x 20); margins,
    indent and leading in twips. `layout` is written when any layout value is given."""
    code = DEFINE_EDIT_TEXT

    def __init__(self, bounds, font=None, height=None, text=None, color=None, html=False,
                 word_wrap=False, multiline=False, read_only=True, no_select=True,
                 autosize=False, border=False, align=None, left_margin=0, right_margin=0,
                 indent=0, leading=0, variable="", max_length=None, use_outlines=False,
                 password=False, was_static=False):
        self.bounds = bounds
        self.font = font
        self.height = height
        self.text = text
        self.color = None if color is None else (color if len(color) == 4 else (*color, 255))
        self.html = html
        self.word_wrap, self.multiline = word_wrap, multiline
        self.read_only, self.no_select = read_only, no_select
        self.autosize, self.border = autosize, border
        self.password, self.was_static = password, was_static
        self.use_outlines = use_outlines
        self.has_layout = bool(align is not None or left_margin or right_margin or indent
                               or leading)
        self.align = align or 0
        self.left_margin, self.right_margin = left_margin, right_margin
        self.indent, self.leading = indent, leading
        self.variable = variable
        self.max_length = max_length

    def body(self):
        w = BitWriter().u16(self.id)
        self.bounds.write(w)
        has_font = self.font is not None
        w.ub(1, self.text is not None).ub(1, self.word_wrap).ub(1, self.multiline)
        w.ub(1, self.password).ub(1, self.read_only).ub(1, self.color is not None)
        w.ub(1, self.max_length is not None).ub(1, has_font)
        w.ub(1, 0).ub(1, self.autosize).ub(1, self.has_layout).ub(1, self.no_select)
        w.ub(1, self.border).ub(1, self.was_static).ub(1, self.html).ub(1, self.use_outlines)
        if has_font:
            w.u16(self.font.id).u16(self.height)
        if self.color is not None:
            write_color(w, self.color, True)
        if self.max_length is not None:
            w.u16(self.max_length)
        if self.has_layout:
            w.u8(self.align).u16(self.left_margin).u16(self.right_margin)
            w.u16(self.indent).s16(self.leading)
        w.string(self.variable)
        if self.text is not None:
            w.string(self.text)
        return w.bytes()


class TextRun:
    """One TEXTRECORD: style changes (font and height, colour, offsets) and glyphs as
    (glyph index, advance in twips)."""

    def __init__(self, glyphs, font=None, height=None, color=None, x=None, y=None):
        self.glyphs = list(glyphs)
        self.font, self.height = font, height
        self.color = None if color is None else (color if len(color) == 4 else (*color, 255))
        self.x, self.y = x, y
        if (font is None) != (height is None):
            raise ValueError("a text record sets font and height together")
        if len(self.glyphs) > 255:
            raise ValueError("at most 255 glyphs in a text record")


def layout_run(font, text, height, color=None, x=None, y=None):
    """Glyph indices and advances for `text` set in `font` at `height` twips."""
    glyphs = []
    for ch in text:
        i = font.glyph_index(ord(ch))
        glyphs.append((i, int(round(font.glyphs[i].advance * height / font.em))))
    return TextRun(glyphs, font, height, color, x, y)


class DefineText(Definition):
    """DefineText (RGB colours) or, with `alpha`, DefineText2 (RGBA)."""

    def __init__(self, bounds, runs, matrix=None, alpha=False):
        self.bounds = bounds
        self.runs = list(runs)
        self.matrix = matrix or Matrix()
        self.alpha = alpha
        self.code = DEFINE_TEXT2 if alpha else DEFINE_TEXT

    def bit_counts(self):
        idx = [g for r in self.runs for g, _ in r.glyphs]
        adv = [a for r in self.runs for _, a in r.glyphs]
        return max(unsigned_bits(*idx), 1), max(signed_bits(*adv) if adv else 1, 1)

    def body(self):
        glyph_bits, advance_bits = self.bit_counts()
        w = BitWriter().u16(self.id)
        self.bounds.write(w)
        self.matrix.write(w)
        w.u8(glyph_bits).u8(advance_bits)
        for r in self.runs:
            w.ub(1, 1).ub(3, 0).ub(1, r.font is not None).ub(1, r.color is not None)
            w.ub(1, r.y is not None).ub(1, r.x is not None)
            if r.font is not None:
                w.u16(r.font.id)
            if r.color is not None:
                write_color(w, r.color, self.alpha)
            if r.x is not None:
                w.s16(r.x)
            if r.y is not None:
                w.s16(r.y)
            if r.font is not None:
                w.u16(r.height)
            w.u8(len(r.glyphs))
            for g, a in r.glyphs:
                w.ub(glyph_bits, g).sb(advance_bits, a)
            w.align()
        w.u8(0)
        return w.bytes()
