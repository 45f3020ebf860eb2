"""Shape records and a builder for them.

A shape is a list of records in writing order: StyleChange (optional move to an absolute
point, fill style 0 and 1, line style, optional new style arrays), Line (delta) and Curve
(control delta, anchor delta). Coordinates are twips, y grows downward. Fill styles
follow the SWF edge model: seen on screen, fill 1 lies on the right of an edge walked in
its direction and fill 0 on its left, so an outline walked clockwise has its inside on
fill 1 and one walked counter-clockwise (a glyph contour once y is flipped) on fill 0.
"""
import math

from .bits import BitWriter, signed_bits, unsigned_bits
from .records import Rect, write_style_count


class StyleChange:
    def __init__(self, move=None, fill0=None, fill1=None, line=None, new_styles=None):
        self.move = None if move is None else (int(move[0]), int(move[1]))
        self.fill0 = fill0
        self.fill1 = fill1
        self.line = line
        self.new_styles = new_styles   # (fills, lines) or None


class Line:
    def __init__(self, dx, dy):
        self.dx, self.dy = int(dx), int(dy)


class Curve:
    def __init__(self, cdx, cdy, adx, ady):
        self.cdx, self.cdy, self.adx, self.ady = int(cdx), int(cdy), int(adx), int(ady)


def _edge_bits(*values):
    """NumBits of an edge record: the field width minus 2, at least 0."""
    n = max(signed_bits(*values), 2)
    if n > 17:
        raise ValueError("edge delta too large for an edge record")
    return n - 2


def _aligning_move_bits(pos, need):
    """MoveBits n >= need with which a move-only style change record (11 + 2n bits)
    starting at bit `pos` of a byte ends on a byte boundary, or None when none exists."""
    for n in range(need, 32):
        if (pos + 11 + 2 * n) % 8 == 0:
            return n
    return None


def write_shape_records(w, records, fill_bits, line_bits, shape_version):
    """Writes the records and the end record; returns the records written.

    New style arrays change the bit counts of the records after them. A record carrying
    new style arrays always moves the pen and is made to end on a byte boundary (its move
    field is widened, and a move-only record to the same point goes first when the bit
    position needs it), so the byte-aligned arrays follow it without padding bits; some
    readers do not skip such padding."""
    written = []
    for r in records:
        if isinstance(r, StyleChange) and r.new_styles is not None:
            need = signed_bits(*r.move)
            if _aligning_move_bits(w.bit_pos(), need) is None:
                pre = StyleChange(move=r.move)
                _write_change(w, pre, fill_bits, line_bits, shape_version, None)
                written.append(pre)
            n = _aligning_move_bits(w.bit_pos(), need)
            fill_bits, line_bits = _write_change(w, r, fill_bits, line_bits, shape_version, n)
            written.append(r)
            continue
        written.append(r)
        if isinstance(r, StyleChange):
            fill_bits, line_bits = _write_change(w, r, fill_bits, line_bits, shape_version, None)
        elif isinstance(r, Line):
            n = _edge_bits(r.dx, r.dy)
            w.ub(1, 1).ub(1, 1).ub(4, n)
            if r.dx != 0 and r.dy != 0:
                w.ub(1, 1).sb(n + 2, r.dx).sb(n + 2, r.dy)
            elif r.dx == 0:
                w.ub(1, 0).ub(1, 1).sb(n + 2, r.dy)
            else:
                w.ub(1, 0).ub(1, 0).sb(n + 2, r.dx)
        elif isinstance(r, Curve):
            n = _edge_bits(r.cdx, r.cdy, r.adx, r.ady)
            w.ub(1, 1).ub(1, 0).ub(4, n)
            w.sb(n + 2, r.cdx).sb(n + 2, r.cdy).sb(n + 2, r.adx).sb(n + 2, r.ady)
        else:
            raise TypeError("not a shape record: %r" % (r,))
    w.ub(1, 0).ub(5, 0)
    w.align()
    return written


def _write_change(w, r, fill_bits, line_bits, shape_version, move_bits):
    """One style change record; returns the bit counts in force after it."""
    w.ub(1, 0)
    w.ub(1, r.new_styles is not None).ub(1, r.line is not None)
    w.ub(1, r.fill1 is not None).ub(1, r.fill0 is not None).ub(1, r.move is not None)
    if r.move is not None:
        n = move_bits if move_bits is not None else signed_bits(*r.move)
        w.ub(5, n).sb(n, r.move[0]).sb(n, r.move[1])
    if r.fill0 is not None:
        w.ub(fill_bits, r.fill0)
    if r.fill1 is not None:
        w.ub(fill_bits, r.fill1)
    if r.line is not None:
        w.ub(line_bits, r.line)
    if r.new_styles is not None:
        if shape_version < 2:
            raise ValueError("DefineShape cannot hold new style arrays")
        fills, lines = r.new_styles
        w.align()
        write_style_arrays(w, fills, lines, shape_version)
        fill_bits = unsigned_bits(len(fills))
        line_bits = unsigned_bits(len(lines))
        w.ub(4, fill_bits).ub(4, line_bits)
    return fill_bits, line_bits


def write_style_arrays(w, fills, lines, shape_version):
    alpha = shape_version >= 3
    extended = shape_version >= 2
    write_style_count(w, len(fills), extended)
    for f in fills:
        f.write(w, alpha)
    write_style_count(w, len(lines), extended)
    for ln in lines:
        ln.write(w, alpha)


class Shape:
    """Styles plus records, built with absolute coordinates in twips."""

    def __init__(self):
        self.fills = []
        self.lines = []
        self.records = []
        self._pen = (0, 0)
        self._points = []          # every anchor and control point, for the bounds
        self._widths = [0]         # line widths in use, for the shape bounds
        self._style_fills = self.fills
        self._style_lines = self.lines

    # Styles
    def add_fill(self, style):
        self._style_fills.append(style)
        return len(self._style_fills)

    def add_line_style(self, style):
        self._style_lines.append(style)
        self._widths.append(style.width)
        return len(self._style_lines)

    def new_styles(self, fills, lines, move=None, fill0=None, fill1=None, line=None):
        """Starts new style arrays; later indices refer to them. The styles to use are
        chosen in a record of their own, since style indices in the record that carries
        the new arrays are written with the old bit counts."""
        self._style_fills = list(fills)
        self._style_lines = list(lines)
        self._widths += [ln.width for ln in lines]
        self._change(move if move is not None else self._pen, None, None, None,
                     (self._style_fills, self._style_lines))
        if fill0 is not None or fill1 is not None or line is not None:
            self._change(None, fill0, fill1, line)

    # Paths
    def _change(self, move, fill0, fill1, line, new_styles=None):
        self.records.append(StyleChange(move, fill0, fill1, line, new_styles))
        if move is not None:
            self._pen = (int(move[0]), int(move[1]))
            self._points.append(self._pen)

    def move_to(self, x, y, fill0=None, fill1=None, line=None):
        self._change((x, y), fill0, fill1, line)

    def set_styles(self, fill0=None, fill1=None, line=None):
        self._change(None, fill0, fill1, line)

    def line_to(self, x, y):
        x, y = int(x), int(y)
        self.records.append(Line(x - self._pen[0], y - self._pen[1]))
        self._pen = (x, y)
        self._points.append(self._pen)

    def curve_to(self, cx, cy, x, y):
        cx, cy, x, y = int(cx), int(cy), int(x), int(y)
        self.records.append(Curve(cx - self._pen[0], cy - self._pen[1], x - cx, y - cy))
        self._pen = (x, y)
        self._points += [(cx, cy), (x, y)]

    # Figures (closed outlines, walked clockwise on screen so the inside is fill 1)
    def polygon(self, points, fill1=None, fill0=None, line=None):
        self.move_to(*points[0], fill0=fill0, fill1=fill1, line=line)
        for p in points[1:]:
            self.line_to(*p)
        self.line_to(*points[0])

    def rect(self, x, y, w, h, fill1=None, fill0=None, line=None):
        self.polygon([(x, y), (x + w, y), (x + w, y + h), (x, y + h)], fill1, fill0, line)

    def rounded_rect(self, x, y, w, h, r, fill1=None, line=None):
        self.move_to(x + r, y, fill1=fill1, line=line)
        self.line_to(x + w - r, y)
        self.curve_to(x + w, y, x + w, y + r)
        self.line_to(x + w, y + h - r)
        self.curve_to(x + w, y + h, x + w - r, y + h)
        self.line_to(x + r, y + h)
        self.curve_to(x, y + h, x, y + h - r)
        self.line_to(x, y + r)
        self.curve_to(x, y, x + r, y)

    def circle(self, cx, cy, r, fill1=None, fill0=None, line=None, segments=8):
        """A circle of quadratic arcs; each control point lies on the tangents' meeting
        point, r / cos(half step) from the centre."""
        step = 2 * math.pi / segments
        rc = r / math.cos(step / 2)
        self.move_to(round(cx + r), round(cy), fill0=fill0, fill1=fill1, line=line)
        for i in range(segments):
            a0, a1 = i * step, (i + 1) * step
            am = (a0 + a1) / 2
            end = (round(cx + r * math.cos(a1)), round(cy + r * math.sin(a1)))
            if i == segments - 1:
                end = (round(cx + r), round(cy))
            self.curve_to(round(cx + rc * math.cos(am)), round(cy + rc * math.sin(am)), *end)

    # Output
    def edge_bounds(self):
        return Rect.of_points(self._points)

    def bounds(self):
        b = self.edge_bounds()
        half = max(self._widths) // 2
        return Rect(b.x_min - half, b.x_max + half, b.y_min - half, b.y_max + half)

    def write_with_style(self, w, shape_version):
        """SHAPEWITHSTYLE: the style arrays, the bit counts and the records."""
        write_style_arrays(w, self.fills, self.lines, shape_version)
        fill_bits = unsigned_bits(len(self.fills))
        line_bits = unsigned_bits(len(self.lines))
        w.ub(4, fill_bits).ub(4, line_bits)
        return write_shape_records(w, self.records, fill_bits, line_bits, shape_version)

    def written_records(self, shape_version=3):
        """The records as written, with any record added for byte alignment."""
        return self.write_with_style(BitWriter(), shape_version)

    def glyph_bytes(self):
        """SHAPE of a font glyph: one fill style bit, no line style bits."""
        w = BitWriter()
        w.ub(4, 1).ub(4, 0)
        write_shape_records(w, self.records, 1, 0, 1)
        return w.bytes()
