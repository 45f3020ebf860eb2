"""SVG of the same geometry as a shape or a movie's first frame, for reference pictures
drawn by an independent renderer (rsvg-convert or ImageMagick).

Each fill style's region is rebuilt from the SWF edge model: an edge bounds fill 1 on its
right and fill 0 on its left (as seen on screen), so the edges of one style, each turned
to have that style on its right, link into closed outlines that SVG fills with the nonzero
rule. Solid fills, linear and radial gradients, repeating bitmap fills (given the
pictures) and line styles are drawn; the movie's first frame draws the shapes placed on
the root timeline, in depth order, with their matrices.
"""
import base64

from .bitmaps import png_bytes
from .records import (BITMAP_REPEAT, BITMAP_REPEAT_HARD, LINEAR, RADIAL, SOLID)
from .shapes import Curve, Line, StyleChange
from .tags import DefineShape, PlaceObject, RemoveObject, RemoveObject2, ShowFrame


def _num(v):
    return ("%d" % v) if float(v).is_integer() else ("%.4f" % v)


def _matrix(m):
    sx, sy = m.scale if m.scale is not None else (65536, 65536)
    r0, r1 = m.rotate if m.rotate is not None else (0, 0)
    return "matrix(%s %s %s %s %d %d)" % (_num(sx / 65536), _num(r0 / 65536), _num(r1 / 65536),
                                          _num(sy / 65536), m.translate[0], m.translate[1])


def _color(c):
    return "#%02x%02x%02x" % tuple(c[:3]), c[3] / 255


def edges(shape):
    """(start, control or None, end, fill0 key, fill1 key, line key) per edge; a key is
    (style array number, index) or None for style 0."""
    out = []
    arrays = [(shape.fills, shape.lines)]
    pen = (0, 0)
    f0 = f1 = ln = None
    for r in shape.records:
        if isinstance(r, StyleChange):
            if r.new_styles is not None:
                arrays.append(r.new_styles)
                f0 = f1 = ln = None
            if r.move is not None:
                pen = r.move
            n = len(arrays) - 1
            if r.fill0 is not None:
                f0 = (n, r.fill0) if r.fill0 else None
            if r.fill1 is not None:
                f1 = (n, r.fill1) if r.fill1 else None
            if r.line is not None:
                ln = (n, r.line) if r.line else None
        elif isinstance(r, Line):
            end = (pen[0] + r.dx, pen[1] + r.dy)
            out.append((pen, None, end, f0, f1, ln))
            pen = end
        elif isinstance(r, Curve):
            c = (pen[0] + r.cdx, pen[1] + r.cdy)
            end = (c[0] + r.adx, c[1] + r.ady)
            out.append((pen, c, end, f0, f1, ln))
            pen = end
    return out, arrays


def _loops(directed):
    """Links edges (start, control, end) into chains, each as long as it can go."""
    by_start = {}
    for i, e in enumerate(directed):
        by_start.setdefault(e[0], []).append(i)
    used = [False] * len(directed)
    chains = []
    for i in range(len(directed)):
        if used[i]:
            continue
        chain = []
        k = i
        while k is not None and not used[k]:
            used[k] = True
            chain.append(directed[k])
            nxt = [j for j in by_start.get(directed[k][2], []) if not used[j]]
            k = nxt[0] if nxt else None
        chains.append(chain)
    return chains


def _path(chains, close):
    parts = []
    for chain in chains:
        parts.append("M%d %d" % chain[0][0])
        for start, c, end in chain:
            parts.append(("Q%d %d %d %d" % (c + end)) if c else ("L%d %d" % end))
        if close:
            parts.append("Z")
    return " ".join(parts)


class _Defs:
    def __init__(self):
        self.items = []

    def add(self, text):
        name = "p%d" % len(self.items)
        self.items.append(text.replace("@ID@", name))
        return "url(#%s)" % name


def _paint(style, defs, bitmaps):
    if style.kind == SOLID:
        color, alpha = _color(style.color)
        return 'fill="%s" fill-opacity="%s"' % (color, _num(alpha))
    if style.kind in (LINEAR, RADIAL):
        stops = "".join('<stop offset="%s" stop-color="%s" stop-opacity="%s"/>'
                        % ((_num(r / 255),) + tuple(map(_num_or_str, _color(c))))
                        for r, c in style.gradient.stops)
        if style.kind == LINEAR:
            head = '<linearGradient id="@ID@" gradientUnits="userSpaceOnUse" ' \
                   'x1="-16384" y1="0" x2="16384" y2="0" gradientTransform="%s">' % _matrix(style.matrix)
            return 'fill="%s"' % defs.add(head + stops + "</linearGradient>")
        head = '<radialGradient id="@ID@" gradientUnits="userSpaceOnUse" cx="0" cy="0" ' \
               'r="16384" fx="0" fy="0" gradientTransform="%s">' % _matrix(style.matrix)
        return 'fill="%s"' % defs.add(head + stops + "</radialGradient>")
    if style.kind in (BITMAP_REPEAT, BITMAP_REPEAT_HARD) and style.bitmap_id in bitmaps:
        pic = bitmaps[style.bitmap_id]
        h, w = pic.shape[:2]
        uri = "data:image/png;base64," + base64.b64encode(png_bytes(pic)).decode("ascii")
        pattern = ('<pattern id="@ID@" patternUnits="userSpaceOnUse" width="%d" height="%d" '
                   'patternTransform="%s"><image width="%d" height="%d" href="%s"/></pattern>'
                   % (w, h, _matrix(style.matrix), w, h, uri))
        return 'fill="%s"' % defs.add(pattern)
    return 'fill="#808080"'


def _num_or_str(v):
    return v if isinstance(v, str) else _num(v)


def shape_elements(shape, defs, bitmaps=None):
    """SVG elements drawing the shape: one path per fill style, then one per line style."""
    all_edges, arrays = edges(shape)
    out = []
    fill_keys = sorted({k for e in all_edges for k in (e[3], e[4]) if k is not None})
    for key in fill_keys:
        directed = []
        for start, c, end, f0, f1, _ in all_edges:
            if f1 == key:
                directed.append((start, c, end))
            if f0 == key:
                directed.append((end, c, start))
        style = arrays[key[0]][0][key[1] - 1]
        out.append('<path fill-rule="nonzero" %s d="%s"/>'
                   % (_paint(style, defs, bitmaps or {}), _path(_loops(directed), True)))
    line_keys = sorted({e[5] for e in all_edges if e[5] is not None})
    for key in line_keys:
        style = arrays[key[0]][1][key[1] - 1]
        color, alpha = _color(style.color)
        chains = _loops([(s, c, e) for s, c, e, _, _, ln in all_edges if ln == key])
        out.append('<path fill="none" stroke="%s" stroke-opacity="%s" stroke-width="%d" '
                   'stroke-linecap="round" stroke-linejoin="round" d="%s"/>'
                   % (color, _num(alpha), max(style.width, 20), _path(chains, False)))
    return out


def _document(width, height, defs, body):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" '
            'viewBox="0 0 %d %d"><defs>%s</defs>%s</svg>\n'
            % (width, height, width * 20, height * 20, "".join(defs.items), "".join(body)))


def shape_svg(shape, width, height, bitmaps=None):
    """The shape alone on a transparent width x height pixel picture."""
    defs = _Defs()
    return _document(width, height, defs, shape_elements(shape, defs, bitmaps))


def movie_svg(movie, bitmaps=None):
    """The root timeline's first frame: placed shapes in depth order."""
    shapes = {}
    placed = {}
    for t in movie.control:
        if isinstance(t, DefineShape):
            shapes[t.id] = t.shape
        elif isinstance(t, PlaceObject):
            cid, matrix = placed.get(t.depth, (None, None))
            if t.character_id is not None:
                cid = t.character_id
            if t.matrix is not None or not t.move:
                matrix = t.matrix
            placed[t.depth] = (cid, matrix)
        elif isinstance(t, (RemoveObject, RemoveObject2)):
            placed.pop(t.depth, None)
        elif isinstance(t, ShowFrame):
            break
    defs = _Defs()
    body = []
    for depth in sorted(placed):
        cid, matrix = placed[depth]
        if cid not in shapes:
            continue
        inner = "".join(shape_elements(shapes[cid], defs, bitmaps))
        transform = ' transform="%s"' % _matrix(matrix) if matrix is not None else ""
        body.append("<g%s>%s</g>" % (transform, inner))
    return _document(movie.width, movie.height, defs, body)
