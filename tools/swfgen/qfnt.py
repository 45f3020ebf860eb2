"""The bitmap-font ".fnt" file ("QFNT", version 0, every number big-endian): a 40-byte
header, glyph_count + 1 absolute record offsets, then per glyph its first and last ink
columns and a run-length-coded picture of 32-bit ARGB pixels.

A packet starts with a byte h; n = (h & 0x7F) + 1 pixels follow it: one pixel repeated
n times when h & 0x80 is set, else n pixels in order. Pixels run row by row from the top.

Also here: a reader following the game's rules (used by tests and as a fixture check),
and glyph pictures drawn from a TrueType face (coverage by 4 x 4 supersampling under the
nonzero winding rule).
"""
import struct

import numpy as np
from fontTools.pens.basePen import BasePen

MAGIC = b"QFNT"
HEADER_SIZE = 40


class QfntGlyph:
    """`pixels` is a (glyph_height, glyph_width) array of 0xAARRGGBB values."""

    def __init__(self, left, right, pixels):
        self.left, self.right = int(left), int(right)
        self.pixels = np.asarray(pixels, dtype=np.uint32)


def encode_packets(pixels, runs=True):
    """Run-length packets of a flat pixel sequence: runs of two or more equal pixels become
    run packets (when `runs`), everything else literal packets of up to 128 pixels."""
    flat = [int(p) for p in np.asarray(pixels, dtype=np.uint32).ravel()]
    out = bytearray()
    literal = []

    def flush():
        while literal:
            part = literal[:128]
            del literal[:128]
            out.append(len(part) - 1)
            for p in part:
                out.extend(struct.pack(">I", p))

    i = 0
    while i < len(flat):
        j = i
        while runs and j + 1 < len(flat) and flat[j + 1] == flat[i] and j + 1 - i < 128:
            j += 1
        if j > i:
            flush()
            out.append(0x80 | (j - i))
            out += struct.pack(">I", flat[i])
            i = j + 1
        else:
            literal.append(flat[i])
            i += 1
    flush()
    return bytes(out)


def write_qfnt(glyph_width, glyph_height, baseline, pixel_size, spacing, first_code, glyphs,
               runs=True):
    """`glyphs` holds one QfntGlyph or None (an empty slot) per code from `first_code`."""
    if pixel_size <= 0:
        raise ValueError("pixel size must be positive")
    count = len(glyphs)
    records = []
    for g in glyphs:
        if g is None:
            records.append(b"")
            continue
        if g.pixels.shape != (glyph_height, glyph_width):
            raise ValueError("glyph picture size differs from the header")
        records.append(struct.pack(">HH", g.left, g.right) + encode_packets(g.pixels, runs))
    head = MAGIC + struct.pack(">H", 0) + b"\0" * 6 + struct.pack(
        ">IIIIIiI", count, glyph_width, glyph_height, baseline, pixel_size, spacing, first_code)
    pos = (count + 11) * 4
    offsets = []
    for r in records:
        offsets.append(pos)
        pos += len(r)
    offsets.append(pos)
    return head + b"".join(struct.pack(">I", o) for o in offsets) + b"".join(records)


class QfntFile:
    """Reads a QFNT file by the game's rules, refusing what would read outside the file."""

    def __init__(self, data):
        if len(data) < HEADER_SIZE:
            raise ValueError("shorter than the header")
        if data[:4] != MAGIC:
            raise ValueError("bad magic")
        (self.version,) = struct.unpack(">H", data[4:6])
        if self.version != 0:
            raise ValueError("unsupported version %d" % self.version)
        (self.glyph_count, self.glyph_width, self.glyph_height, self.baseline,
         self.pixel_size, self.spacing, self.first_code) = struct.unpack(">IIIIIiI", data[12:40])
        table_end = (self.glyph_count + 11) * 4
        if table_end > len(data):
            raise ValueError("offset table runs past the end")
        self.offsets = struct.unpack(">%dI" % (self.glyph_count + 1), data[40:table_end])
        self.data = data

    def height_value(self):
        """P x (1024 / (P x 20)) in single precision: 51.2 for every positive size."""
        p = np.float32(self.pixel_size)
        return float(p * (np.float32(1024) / (p * np.float32(20))))

    def record(self, code):
        i = code - self.first_code
        if i < 0 or i >= self.glyph_count:
            return None
        start, end = self.offsets[i], self.offsets[i + 1]
        if start == end:
            return None
        if not (start < end <= len(self.data)) or end - start < 4:
            raise ValueError("glyph record outside the file")
        return self.data[start:end]

    def metrics(self, code, size):
        """(left, baseline, width, height, advance) at `size` pixels, or None."""
        rec = self.record(code)
        if rec is None:
            return None
        left, right = struct.unpack(">HH", rec[:4])
        scale = np.float32(1024) / np.float32(size * 20)
        advance = int(np.float32(self.spacing + right - left + 1) * scale)
        return left, self.baseline, self.glyph_width, self.glyph_height, advance

    def picture(self, code):
        rec = self.record(code)
        if rec is None:
            return None
        return decode_packets(rec[4:], self.glyph_width * self.glyph_height).reshape(
            self.glyph_height, self.glyph_width)


def decode_packets(data, count):
    """Exactly `count` pixels from the packets; a short or overlong stream is refused."""
    out = np.zeros(count, np.uint32)
    pos = at = 0
    while at < count:
        if pos >= len(data):
            raise ValueError("packets end before the picture is complete")
        h = data[pos]
        pos += 1
        n = (h & 0x7F) + 1
        if at + n > count:
            raise ValueError("packets give more pixels than the picture holds")
        if h & 0x80:
            if pos + 4 > len(data):
                raise ValueError("truncated run packet")
            out[at:at + n] = struct.unpack(">I", data[pos:pos + 4])[0]
            pos += 4
        else:
            if pos + 4 * n > len(data):
                raise ValueError("truncated literal packet")
            out[at:at + n] = struct.unpack(">%dI" % n, data[pos:pos + 4 * n])
            pos += 4 * n
        at += n
    return out


class _Polygons(BasePen):
    """Flattens a glyph into closed polygons (each quadratic into 8 chords)."""

    def __init__(self, glyphset, scale, dx, dy):
        BasePen.__init__(self, glyphset)
        self.scale, self.dx, self.dy = scale, dx, dy
        self.polys = []
        self.cur = None

    def _map(self, p):
        return (p[0] * self.scale + self.dx, self.dy - p[1] * self.scale)

    def _moveTo(self, p):
        self.cur = [self._map(p)]
        self.polys.append(self.cur)

    def _lineTo(self, p):
        self.cur.append(self._map(p))

    def _qCurveToOne(self, c, p):
        x0, y0 = self.cur[-1]
        cx, cy = self._map(c)
        x1, y1 = self._map(p)
        for k in range(1, 9):
            t = k / 8
            u = 1 - t
            self.cur.append((u * u * x0 + 2 * u * t * cx + t * t * x1,
                             u * u * y0 + 2 * u * t * cy + t * t * y1))

    def _curveToOne(self, a, b, c):
        raise ValueError("cubic outlines are not supported")


def coverage(polys, width, height, samples=4):
    """Fraction of each pixel inside the polygons (nonzero winding), by supersampling."""
    cov = np.zeros((height, width))
    xs = (np.arange(width * samples) + 0.5) / samples
    for sy in range(height * samples):
        y = (sy + 0.5) / samples
        winding = np.zeros(width * samples, int)
        for poly in polys:
            for (x0, y0), (x1, y1) in zip(poly, poly[1:] + poly[:1]):
                if (y0 <= y < y1) or (y1 <= y < y0):
                    x = x0 + (y - y0) * (x1 - x0) / (y1 - y0)
                    winding[xs > x] += 1 if y1 > y0 else -1
        inside = (winding != 0).reshape(width, samples).sum(axis=1)
        cov[sy // samples] += inside
    return cov / (samples * samples)


def glyph_from_face(face, code, glyph_width, glyph_height, baseline, pixel_size, color):
    """A glyph picture of `face` (a fonts.FontFace) at `pixel_size`, drawn one column in
    from the left edge, in `color` (r, g, b) with coverage as alpha."""
    name = face.cmap[code]
    scale = pixel_size / face.units
    pen = _Polygons(face.glyphset, scale, 1.0, float(baseline))
    face.glyphset[name].draw(pen)
    cov = coverage(pen.polys, glyph_width, glyph_height)
    alpha = np.round(cov * 255).astype(np.uint32)
    r, g, b = color
    pixels = np.where(alpha > 0, (alpha << 24) | (r << 16) | (g << 8) | b, 0).astype(np.uint32)
    ink = np.nonzero(alpha.any(axis=0))[0]
    advance = int(round(face.tt["hmtx"][name][0] * scale))
    if len(ink) == 0:
        # A glyph without ink (a space) keeps its advance as its column span.
        return QfntGlyph(0, max(advance, 1) - 1, pixels)
    return QfntGlyph(ink[0], ink[-1], pixels)


def font_from_face(face, first_code, last_code, glyph_width, glyph_height, baseline,
                   pixel_size, spacing, color=(255, 255, 255)):
    glyphs = []
    for code in range(first_code, last_code + 1):
        glyphs.append(glyph_from_face(face, code, glyph_width, glyph_height, baseline,
                                      pixel_size, color) if code in face.cmap else None)
    return write_qfnt(glyph_width, glyph_height, baseline, pixel_size, spacing, first_code,
                      glyphs)
