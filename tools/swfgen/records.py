"""SWF records: RECT, MATRIX, CXFORMWITHALPHA, colours, fill and line styles, gradients,
filters. Each record keeps the exact values it writes, so tests compare a reader's fields
against these attributes."""
import math

from .bits import BitWriter, signed_bits


def rgb(r, g, b):
    return (r, g, b, 255)


def write_color(w, color, alpha):
    r, g, b, a = color if len(color) == 4 else (*color, 255)
    w.u8(r).u8(g).u8(b)
    if alpha:
        w.u8(a)


class Rect:
    """Twips, x_min..x_max and y_min..y_max."""

    def __init__(self, x_min, x_max, y_min, y_max):
        self.x_min, self.x_max, self.y_min, self.y_max = (int(x_min), int(x_max),
                                                          int(y_min), int(y_max))

    @staticmethod
    def of_points(points):
        if not points:
            return Rect(0, 0, 0, 0)
        xs = [p[0] for p in points]
        ys = [p[1] for p in points]
        return Rect(min(xs), max(xs), min(ys), max(ys))

    def values(self):
        return (self.x_min, self.x_max, self.y_min, self.y_max)

    def write(self, w):
        n = signed_bits(*self.values()) if any(self.values()) else 0
        w.align()
        w.ub(5, n)
        for v in self.values():
            w.sb(n, v)
        w.align()
        return w

    def bytes(self):
        return self.write(BitWriter()).bytes()


FIXED_ONE = 65536


class Matrix:
    """Scale and rotate-skew terms in 16.16 fixed point (None when absent), translation
    in twips."""

    def __init__(self, scale=None, rotate=None, translate=(0, 0)):
        self.scale = None if scale is None else (int(scale[0]), int(scale[1]))
        self.rotate = None if rotate is None else (int(rotate[0]), int(rotate[1]))
        self.translate = (int(translate[0]), int(translate[1]))

    @staticmethod
    def identity():
        return Matrix()

    @staticmethod
    def move(tx, ty):
        return Matrix(translate=(tx, ty))

    @staticmethod
    def scaled(sx, sy, tx=0, ty=0):
        return Matrix(scale=(round(sx * FIXED_ONE), round(sy * FIXED_ONE)), translate=(tx, ty))

    @staticmethod
    def rotated(degrees, sx=1.0, sy=1.0, tx=0, ty=0):
        a = math.radians(degrees)
        c, s = math.cos(a), math.sin(a)
        return Matrix(scale=(round(sx * c * FIXED_ONE), round(sy * c * FIXED_ONE)),
                      rotate=(round(sx * s * FIXED_ONE), round(-sy * s * FIXED_ONE)),
                      translate=(tx, ty))

    def write(self, w):
        w.align()
        if self.scale is not None:
            n = signed_bits(*self.scale)
            w.ub(1, 1).ub(5, n).sb(n, self.scale[0]).sb(n, self.scale[1])
        else:
            w.ub(1, 0)
        if self.rotate is not None:
            n = signed_bits(*self.rotate)
            w.ub(1, 1).ub(5, n).sb(n, self.rotate[0]).sb(n, self.rotate[1])
        else:
            w.ub(1, 0)
        n = signed_bits(*self.translate) if any(self.translate) else 0
        w.ub(5, n).sb(n, self.translate[0]).sb(n, self.translate[1])
        w.align()
        return w


class CXForm:
    """Colour transform with alpha: multiply terms and add terms in 8.8 fixed point
    (256 = 1.0), each a 4-tuple (r, g, b, a) or None."""

    def __init__(self, mult=None, add=None):
        self.mult = None if mult is None else tuple(int(v) for v in mult)
        self.add = None if add is None else tuple(int(v) for v in add)

    def write(self, w):
        w.align()
        terms = (self.mult or ()) + (self.add or ())
        n = signed_bits(*terms) if terms else 1
        if n > 15:
            raise ValueError("colour transform term too large")
        w.ub(1, self.add is not None).ub(1, self.mult is not None).ub(4, n)
        for t in (self.mult, self.add):
            if t is not None:
                for v in t:
                    w.sb(n, v)
        w.align()
        return w


# Fill style kinds.
SOLID, LINEAR, RADIAL = 0x00, 0x10, 0x12
BITMAP_REPEAT, BITMAP_CLIP, BITMAP_REPEAT_HARD, BITMAP_CLIP_HARD = 0x40, 0x41, 0x42, 0x43


class Gradient:
    """Stops are (ratio 0..255, colour); spread and interpolation modes default to 0."""

    def __init__(self, stops, spread=0, interpolation=0):
        if not 1 <= len(stops) <= 15:
            raise ValueError("a gradient has 1 to 15 stops")
        ratios = [r for r, _ in stops]
        if ratios != sorted(ratios):
            raise ValueError("gradient ratios must not decrease")
        self.stops = [(int(r), c if len(c) == 4 else (*c, 255)) for r, c in stops]
        self.spread = spread
        self.interpolation = interpolation

    def write(self, w, alpha):
        w.align()
        w.ub(2, self.spread).ub(2, self.interpolation).ub(4, len(self.stops))
        for ratio, color in self.stops:
            w.u8(ratio)
            write_color(w, color, alpha)
        return w


class FillStyle:
    def __init__(self, kind, color=None, gradient=None, matrix=None, bitmap_id=None):
        self.kind = kind
        self.color = None if color is None else (color if len(color) == 4 else (*color, 255))
        self.gradient = gradient
        self.matrix = matrix
        self.bitmap_id = bitmap_id

    @staticmethod
    def solid(color):
        return FillStyle(SOLID, color=color)

    @staticmethod
    def linear(stops, matrix):
        return FillStyle(LINEAR, gradient=Gradient(stops), matrix=matrix)

    @staticmethod
    def radial(stops, matrix):
        return FillStyle(RADIAL, gradient=Gradient(stops), matrix=matrix)

    @staticmethod
    def bitmap(bitmap_id, matrix, kind=BITMAP_REPEAT):
        return FillStyle(kind, matrix=matrix, bitmap_id=bitmap_id)

    def write(self, w, alpha):
        w.u8(self.kind)
        if self.kind == SOLID:
            write_color(w, self.color, alpha)
        elif self.kind in (LINEAR, RADIAL):
            self.matrix.write(w)
            self.gradient.write(w, alpha)
        elif self.kind in (BITMAP_REPEAT, BITMAP_CLIP, BITMAP_REPEAT_HARD, BITMAP_CLIP_HARD):
            w.u16(self.bitmap_id)
            self.matrix.write(w)
        else:
            raise ValueError("unsupported fill style kind 0x%02x" % self.kind)


class LineStyle:
    def __init__(self, width, color):
        self.width = int(width)
        self.color = color if len(color) == 4 else (*color, 255)

    def write(self, w, alpha):
        w.u16(self.width)
        write_color(w, self.color, alpha)


def write_style_count(w, n, extended):
    if n >= 255:
        if not extended:
            raise ValueError("DefineShape allows at most 254 styles")
        w.u8(0xFF).u16(n)
    else:
        w.u8(n)


# Filters of PlaceObject3 and button records.
DROP_SHADOW, BLUR, GLOW, BEVEL, GRADIENT_GLOW, CONVOLUTION, COLOR_MATRIX, GRADIENT_BEVEL = range(8)


class Filter:
    """One filter; `fields` keeps the written values by their record names."""

    def __init__(self, kind, **fields):
        self.kind = kind
        self.fields = fields

    @staticmethod
    def drop_shadow(color, blur_x, blur_y, angle, distance, strength=1.0, inner=0,
                    knockout=0, passes=1):
        return Filter(DROP_SHADOW, color=tuple(color), blur_x=blur_x, blur_y=blur_y,
                      angle=angle, distance=distance, strength=strength, inner=inner,
                      knockout=knockout, composite=1, passes=passes)

    @staticmethod
    def blur(blur_x, blur_y, passes=1):
        return Filter(BLUR, blur_x=blur_x, blur_y=blur_y, passes=passes)

    @staticmethod
    def glow(color, blur_x, blur_y, strength=1.0, inner=0, knockout=0, passes=1):
        return Filter(GLOW, color=tuple(color), blur_x=blur_x, blur_y=blur_y,
                      strength=strength, inner=inner, knockout=knockout, composite=1,
                      passes=passes)

    @staticmethod
    def bevel(shadow, highlight, blur_x, blur_y, angle, distance, strength=1.0, inner=1,
              knockout=0, on_top=0, passes=1):
        return Filter(BEVEL, shadow=tuple(shadow), highlight=tuple(highlight), blur_x=blur_x,
                      blur_y=blur_y, angle=angle, distance=distance, strength=strength,
                      inner=inner, knockout=knockout, composite=1, on_top=on_top,
                      passes=passes)

    @staticmethod
    def gradient(kind, colors, ratios, blur_x, blur_y, angle, distance, strength=1.0, inner=0,
                 knockout=0, on_top=0, passes=1):
        """A gradient glow or gradient bevel."""
        if kind not in (GRADIENT_GLOW, GRADIENT_BEVEL) or len(colors) != len(ratios):
            raise ValueError("a gradient filter has one ratio per colour")
        return Filter(kind, colors=[tuple(c) for c in colors], ratios=list(ratios), blur_x=blur_x,
                      blur_y=blur_y, angle=angle, distance=distance, strength=strength,
                      inner=inner, knockout=knockout, composite=1, on_top=on_top, passes=passes)

    @staticmethod
    def convolution(columns, rows, values, divisor=1.0, bias=0.0, default=(0, 0, 0, 0),
                    clamp=1, preserve_alpha=1):
        if len(values) != columns * rows:
            raise ValueError("a convolution matrix has columns * rows values")
        return Filter(CONVOLUTION, columns=columns, rows=rows, matrix=tuple(float(v) for v in values),
                      divisor=divisor, bias=bias, default=tuple(default), clamp=clamp,
                      preserve_alpha=preserve_alpha)

    @staticmethod
    def raw(kind, body):
        """A record of any kind byte followed by the given bytes as they stand (kinds a
        reader does not know, cut records)."""
        return Filter(kind, raw=bytes(body))

    @staticmethod
    def color_matrix(values):
        if len(values) != 20:
            raise ValueError("a colour matrix has 20 values")
        return Filter(COLOR_MATRIX, matrix=tuple(float(v) for v in values))

    def write(self, w):
        f = self.fields
        w.u8(self.kind)
        if "raw" in f:
            w.raw(f["raw"])
        elif self.kind == DROP_SHADOW:
            write_color(w, f["color"], True)
            w.fixed16(f["blur_x"]).fixed16(f["blur_y"]).fixed16(f["angle"])
            w.fixed16(f["distance"]).fixed8(f["strength"])
            w.ub(1, f["inner"]).ub(1, f["knockout"]).ub(1, f["composite"]).ub(5, f["passes"])
        elif self.kind == BLUR:
            w.fixed16(f["blur_x"]).fixed16(f["blur_y"])
            w.ub(5, f["passes"]).ub(3, 0)
        elif self.kind == GLOW:
            write_color(w, f["color"], True)
            w.fixed16(f["blur_x"]).fixed16(f["blur_y"]).fixed8(f["strength"])
            w.ub(1, f["inner"]).ub(1, f["knockout"]).ub(1, f["composite"]).ub(5, f["passes"])
        elif self.kind == BEVEL:
            write_color(w, f["shadow"], True)
            write_color(w, f["highlight"], True)
            w.fixed16(f["blur_x"]).fixed16(f["blur_y"]).fixed16(f["angle"])
            w.fixed16(f["distance"]).fixed8(f["strength"])
            w.ub(1, f["inner"]).ub(1, f["knockout"]).ub(1, f["composite"])
            w.ub(1, f["on_top"]).ub(4, f["passes"])
        elif self.kind == COLOR_MATRIX:
            for v in f["matrix"]:
                w.f32(v)
        elif self.kind in (GRADIENT_GLOW, GRADIENT_BEVEL):
            w.u8(len(f["colors"]))
            for c in f["colors"]:
                write_color(w, c, True)
            for r in f["ratios"]:
                w.u8(r)
            w.fixed16(f["blur_x"]).fixed16(f["blur_y"]).fixed16(f["angle"])
            w.fixed16(f["distance"]).fixed8(f["strength"])
            w.ub(1, f["inner"]).ub(1, f["knockout"]).ub(1, f["composite"])
            w.ub(1, f["on_top"]).ub(4, f["passes"])
        elif self.kind == CONVOLUTION:
            w.u8(f["columns"]).u8(f["rows"]).f32(f["divisor"]).f32(f["bias"])
            for v in f["matrix"]:
                w.f32(v)
            write_color(w, f["default"], True)
            w.ub(6, 0).ub(1, f["clamp"]).ub(1, f["preserve_alpha"])
        else:
            raise ValueError("unsupported filter kind %d" % self.kind)
        w.align()


def write_filter_list(w, filters):
    if len(filters) > 255:
        raise ValueError("at most 255 filters")
    w.u8(len(filters))
    for f in filters:
        f.write(w)
