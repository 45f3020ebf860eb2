"""The writer's model of a movie as plain JSON data, so a reader in another language can
dump what it parsed in the same form and the two can be compared.

Form (all coordinates in twips, matrices as [a, b, c, d, tx, ty] with
x' = a x + c y + tx and y' = b x + d y + ty, colour transforms as
{"mult": [r, g, b, a] or null, "add": [...] or null} in 1/256 units, frames from 0):

    {"header": {...}, "characters": {"<id>": {"kind": ..., ...}}, "exports": [[id, name]],
     "init_actions": {"<sprite id>": [[offset, code, args], ...]},
     "timeline": {"frame_count": n, "labels": {label: frame},
                  "frames": [[{"op": "place" | "move" | "remove", ...}, ...], ...],
                  "scripts": {"<frame>": [[offset, code, args], ...]}}}

A sprite character holds a "timeline" of the same form.
"""
import json

from .bitmaps import DefineBitsLossless, NativeImage
from .buttons import DefineButton2
from .fonts import DefineFont, DefineFontAlignZones
from .records import SOLID, LINEAR, RADIAL
from .shapes import Curve, Line, StyleChange
from .svg import edges
from .tags import (DefineShape, DefineSprite, DoAction, DoInitAction, ExportAssets,
                   FrameLabel, PlaceObject, RemoveObject, RemoveObject2, ShowFrame)
from .text import DefineEditText, DefineText


def matrix(m):
    if m is None:
        return None
    sx, sy = m.scale if m.scale is not None else (65536, 65536)
    r0, r1 = m.rotate if m.rotate is not None else (0, 0)
    return [sx / 65536, r0 / 65536, r1 / 65536, sy / 65536, m.translate[0], m.translate[1]]


def _fill(f):
    out = {"kind": f.kind}
    if f.kind == SOLID:
        out["color"] = list(f.color)
    elif f.kind in (LINEAR, RADIAL):
        out["matrix"] = matrix(f.matrix)
        out["stops"] = [[r, list(c)] for r, c in f.gradient.stops]
    else:
        out["bitmap"] = f.bitmap_id
        out["matrix"] = matrix(f.matrix)
    return out


def _shape(shape):
    all_edges, arrays = edges(shape)
    return {
        "bounds": list(shape.bounds().values()),
        "styles": [{"fills": [_fill(f) for f in fills],
                    "lines": [[ln.width, list(ln.color)] for ln in lines]}
                   for fills, lines in arrays],
        # Each edge: start, control (null for a straight edge), end, then the fill 0,
        # fill 1 and line style as [style array, index] or null.
        "edges": [[list(s), list(c) if c else None, list(e),
                   list(f0) if f0 else None, list(f1) if f1 else None, list(ln) if ln else None]
                  for s, c, e, f0, f1, ln in all_edges],
    }


def _glyph_outline(shape):
    out = []
    pen = (0, 0)
    for r in shape.records:
        if isinstance(r, StyleChange) and r.move is not None:
            pen = r.move
            out.append(["M", pen[0], pen[1]])
        elif isinstance(r, Line):
            pen = (pen[0] + r.dx, pen[1] + r.dy)
            out.append(["L", pen[0], pen[1]])
        elif isinstance(r, Curve):
            c = (pen[0] + r.cdx, pen[1] + r.cdy)
            pen = (c[0] + r.adx, c[1] + r.ady)
            out.append(["Q", c[0], c[1], pen[0], pen[1]])
    return out


def _filter(f):
    out = {"kind": f.kind}
    for k, v in sorted(f.fields.items()):
        out[k] = list(v) if isinstance(v, tuple) else v
    return out


def _place(t):
    op = "move" if t.move else "place"
    out = {"op": op, "depth": t.depth}
    for key, value in (("character", t.character_id), ("matrix", matrix(t.matrix)),
                       ("ratio", t.ratio), ("name", t.name), ("clip_depth", t.clip_depth),
                       ("blend", t.blend)):
        if value is not None:
            out[key] = value
    if t.cxform is not None:
        out["cxform"] = {"mult": list(t.cxform.mult) if t.cxform.mult else None,
                         "add": list(t.cxform.add) if t.cxform.add else None}
    if t.filters is not None:
        out["filters"] = [_filter(f) for f in t.filters]
    return out


def _listing(listing):
    def plain(v):
        if isinstance(v, tuple):
            return [plain(x) for x in v]
        if isinstance(v, list):
            return [plain(x) for x in v]
        if isinstance(v, float) and (v != v or v in (float("inf"), float("-inf"))):
            return repr(v)
        return v
    return [[pos, code, plain(args)] for pos, code, args in listing]


def _timeline(control, doc):
    frames = [[]]
    labels = {}
    scripts = {}
    for t in control:
        frame = len(frames) - 1
        if isinstance(t, ShowFrame):
            frames.append([])
        elif isinstance(t, FrameLabel):
            labels[t.name] = frame
        elif isinstance(t, PlaceObject):
            frames[-1].append(_place(t))
        elif isinstance(t, (RemoveObject, RemoveObject2)):
            frames[-1].append({"op": "remove", "depth": t.depth})
        elif isinstance(t, DoAction):
            scripts.setdefault(str(frame), []).append(_listing(t.listing or []))
        elif isinstance(t, ExportAssets):
            doc["exports"].extend([cid, name] for cid, name in t.exports)
        elif isinstance(t, DoInitAction):
            doc["init_actions"][str(t.sprite_id)] = _listing(t.listing or [])
        else:
            _character(t, doc)
    frames.pop()
    return {"frame_count": len(frames), "labels": labels, "frames": frames, "scripts": scripts}


def _character(t, doc):
    characters = doc["characters"]
    key = str(t.id) if getattr(t, "id", None) is not None else None
    if isinstance(t, DefineShape):
        characters[key] = dict(kind="shape", version=t.version, **_shape(t.shape))
    elif isinstance(t, DefineSprite):
        characters[key] = {"kind": "sprite", "timeline": _timeline(t.control, doc)}
    elif isinstance(t, DefineBitsLossless):
        characters[key] = {"kind": "bitmap", "alpha": t.alpha, "format": t.format,
                           "width": t.width, "height": t.height}
    elif isinstance(t, NativeImage):
        characters[key] = {"kind": "native_image", "width": t.width, "height": t.height,
                           "compressed": t.compressed, "file_bytes": len(t.file_bytes)}
    elif isinstance(t, DefineFont):
        font = {"kind": "font", "version": t.version, "name": t.name, "bold": t.bold,
                "italic": t.italic, "em": t.em, "codes": [g.code for g in t.glyphs],
                "advances": [g.advance for g in t.glyphs],
                "bounds": [list(g.bounds.values()) for g in t.glyphs],
                "outlines": [_glyph_outline(g.shape) for g in t.glyphs],
                "layout": list(t.layout) if t.layout is not None else None}
        characters[key] = font
    elif isinstance(t, DefineFontAlignZones):
        characters[str(t.font.id)]["zones"] = [[list(x), list(y)] for x, y in t.zones()]
    elif isinstance(t, DefineEditText):
        characters[key] = {
            "kind": "edit_text", "bounds": list(t.bounds.values()),
            "font": t.font.id if t.font is not None else None, "height": t.height,
            "text": t.text, "color": list(t.color) if t.color else None, "html": t.html,
            "word_wrap": t.word_wrap, "multiline": t.multiline, "autosize": t.autosize,
            "border": t.border, "read_only": t.read_only, "no_select": t.no_select,
            "password": t.password, "max_length": t.max_length,
            "layout": ({"align": t.align, "left_margin": t.left_margin,
                        "right_margin": t.right_margin, "indent": t.indent,
                        "leading": t.leading} if t.has_layout else None),
            "variable": t.variable, "use_outlines": t.use_outlines}
    elif isinstance(t, DefineButton2):
        characters[key] = {
            "kind": "button",
            "records": [{"character": r.character_id, "depth": r.depth,
                         "states": sorted(r.states), "matrix": matrix(r.matrix),
                         "cxform": {"mult": list(r.cxform.mult) if r.cxform.mult else None,
                                    "add": list(r.cxform.add) if r.cxform.add else None},
                         "filters": [_filter(f) for f in r.filters] if r.filters is not None else None,
                         "blend": r.blend} for r in t.records],
            "actions": [{"conditions": sorted(a.conditions), "key": a.key,
                         "actions": _listing(a.listing or [])} for a in t.actions]}
    elif isinstance(t, DefineText):
        characters[key] = {
            "kind": "text", "alpha": t.alpha, "bounds": list(t.bounds.values()),
            "matrix": matrix(t.matrix),
            "runs": [{"font": r.font.id if r.font else None, "height": r.height,
                      "color": list(r.color) if r.color else None, "x": r.x, "y": r.y,
                      "glyphs": [list(g) for g in r.glyphs]} for r in t.runs]}


def movie_model(movie):
    doc = {"header": {"signature": "CWS" if movie.compressed else "FWS",
                      "version": movie.version, "width": movie.width * 20,
                      "height": movie.height * 20, "fps": movie.fps,
                      "frame_count": movie.frame_count},
           "characters": {}, "exports": [], "init_actions": {}}
    doc["timeline"] = _timeline(movie.control, doc)
    return doc


def model_json(movie):
    return json.dumps(movie_model(movie), sort_keys=True, ensure_ascii=False,
                      separators=(",", ":")) + "\n"

