"""Field-by-field comparison of a movie model with what yaswfp decodes from its bytes.

`compare_movie(movie, data)` returns a list of differences (empty when every decoded field
equals the model). Tags that yaswfp leaves raw (lossless bitmaps, exports, tag 200,
DoInitAction) are decoded here by their published layouts with Python's zlib and struct.
"""
import struct
import zlib

import numpy as np

from . import oracle
from .bitmaps import FORMAT_32BIT, DefineBitsLossless, NativeImage
from .buttons import DefineButton2
from .fonts import DefineFont, DefineFontAlignZones
from .records import (BLUR, BEVEL, COLOR_MATRIX, CONVOLUTION, DROP_SHADOW, GLOW, GRADIENT_BEVEL,
                      GRADIENT_GLOW, SOLID, LINEAR, RADIAL)
from .shapes import Curve, Line, StyleChange
from .tags import (DefineShape, DefineSprite, DoAction, DoInitAction, ExportAssets,
                   FrameLabel, PlaceObject, RemoveObject, RemoveObject2,
                   SetBackgroundColor, ShowFrame)
from .text import DefineEditText, DefineText


class Diff:
    def __init__(self):
        self.items = []

    def eq(self, where, got, want):
        if got != want:
            self.items.append("%s: decoded %r, model %r" % (where, got, want))


def _color(c, alpha):
    return list(c[:4] if alpha else c[:3])


def _fill(d, where, got, model, alpha):
    d.eq(where + ".type", got.FillStyleType, model.kind)
    if model.kind == SOLID:
        d.eq(where + ".color", got.Color, _color(model.color, alpha))
    elif model.kind in (LINEAR, RADIAL):
        d.eq(where + ".matrix", oracle.matrix_values(got.GradientMatrix),
             (model.matrix.scale, model.matrix.rotate, model.matrix.translate))
        g = got.Gradient
        d.eq(where + ".spread", (g.SpreadMode, g.InterpolationMode),
             (model.gradient.spread, model.gradient.interpolation))
        d.eq(where + ".stops", [(r.Ratio, r.Color) for r in g.GradientRecords],
             [(r, _color(c, alpha)) for r, c in model.gradient.stops])
    else:
        d.eq(where + ".bitmap", got.BitmapId, model.bitmap_id)
        d.eq(where + ".matrix", oracle.matrix_values(got.BitmapMatrix),
             (model.matrix.scale, model.matrix.rotate, model.matrix.translate))


def _styles(d, where, fills, lines, mfills, mlines, alpha):
    d.eq(where + ".fill_count", len(fills.FillStyles), len(mfills))
    for i, (g, m) in enumerate(zip(fills.FillStyles, mfills)):
        _fill(d, "%s.fill[%d]" % (where, i), g, m, alpha)
    d.eq(where + ".line_count", len(lines.LineStyles), len(mlines))
    for i, (g, m) in enumerate(zip(lines.LineStyles, mlines)):
        d.eq("%s.line[%d]" % (where, i), (g.Width, g.Color), (m.width, _color(m.color, alpha)))


def _records(d, where, got, model, alpha):
    d.eq(where + ".count", len(got), len(model))
    for i, (g, m) in enumerate(zip(got, model)):
        w = "%s[%d]" % (where, i)
        kind = type(m).__name__
        if isinstance(m, StyleChange):
            d.eq(w + ".kind", g.name, "StyleChangeRecord")
            if g.name != "StyleChangeRecord":
                continue
            d.eq(w + ".flags", (g.StateNewStyles, g.StateLineStyle, g.StateFillStyle1,
                                g.StateFillStyle0, g.StateMoveTo),
                 (int(m.new_styles is not None), int(m.line is not None),
                  int(m.fill1 is not None), int(m.fill0 is not None), int(m.move is not None)))
            if m.move is not None:
                d.eq(w + ".move", (g.MoveDeltaX, g.MoveDeltaY), m.move)
            for attr, val in (("FillStyle0", m.fill0), ("FillStyle1", m.fill1),
                              ("LineStyle", m.line)):
                if val is not None:
                    d.eq(w + "." + attr, getattr(g, attr), val)
            if m.new_styles is not None:
                _styles(d, w, g.FillStyles, g.LineStyles, m.new_styles[0], m.new_styles[1],
                        alpha)
        elif isinstance(m, Line):
            d.eq(w + ".kind", g.name, "StraightEdgeRecord")
            d.eq(w + ".delta", (getattr(g, "DeltaX", 0), getattr(g, "DeltaY", 0)), (m.dx, m.dy))
        elif isinstance(m, Curve):
            d.eq(w + ".kind", g.name, "CurvedEdgeRecord")
            d.eq(w + ".deltas", (getattr(g, "ControlDeltaX", None), getattr(g, "ControlDeltaY", None),
                                 getattr(g, "AnchorDeltaX", None), getattr(g, "AnchorDeltaY", None)),
                 (m.cdx, m.cdy, m.adx, m.ady))
        else:
            d.items.append("%s: unknown model record %s" % (w, kind))


def _shape(d, where, got, m):
    d.eq(where + ".kind", got.name, "DefineShape" + ("" if m.version == 1 else str(m.version)))
    d.eq(where + ".id", got.ShapeId, m.id)
    d.eq(where + ".bounds", got.ShapeBounds, m.shape.bounds().values())
    alpha = m.version >= 3
    s = got.Shapes
    _styles(d, where, s.FillStyles, s.LineStyles, m.shape.fills, m.shape.lines, alpha)
    _records(d, where + ".records", s.ShapeRecords, m.shape.written_records(m.version), alpha)


def _filter(d, where, got, m):
    d.eq(where + ".id", got.FilterId, m.kind)
    f = m.fields
    fx = lambda v: round(v * 65536) / 65536
    f8 = lambda v: round(v * 256) / 256
    if m.kind == DROP_SHADOW:
        g = got.DropShadowFilter
        d.eq(where, (g.DropShadowColor, g.BlurX, g.BlurY, g.Angle, g.Distance, g.Strength,
                     g.InnerShadow, g.Knockout, g.CompositeSource, g.Passes),
             (list(f["color"]), fx(f["blur_x"]), fx(f["blur_y"]), fx(f["angle"]),
              fx(f["distance"]), f8(f["strength"]), f["inner"], f["knockout"],
              f["composite"], f["passes"]))
    elif m.kind == BLUR:
        g = got.BlurFilter
        d.eq(where, (g.BlurX, g.BlurY, g.Passes), (fx(f["blur_x"]), fx(f["blur_y"]), f["passes"]))
    elif m.kind == GLOW:
        g = got.GlowFilter
        d.eq(where, (g.GlowColor, g.BlurX, g.BlurY, g.Strength, g.InnerGlow, g.Knockout,
                     g.CompositeSource, g.Passes),
             (list(f["color"]), fx(f["blur_x"]), fx(f["blur_y"]), f8(f["strength"]),
              f["inner"], f["knockout"], f["composite"], f["passes"]))
    elif m.kind == BEVEL:
        g = got.BevelFilter
        d.eq(where, (g.ShadowColor, g.HighlightColor, g.BlurX, g.BlurY, g.Angle, g.Distance,
                     g.Strength, g.InnerShadow, g.Knockout, g.CompositeSource, g.OnTop,
                     g.Passes),
             (list(f["shadow"]), list(f["highlight"]), fx(f["blur_x"]), fx(f["blur_y"]),
              fx(f["angle"]), fx(f["distance"]), f8(f["strength"]), f["inner"],
              f["knockout"], f["composite"], f["on_top"], f["passes"]))
    elif m.kind == COLOR_MATRIX:
        want = [struct.unpack("<f", struct.pack("<f", v))[0] for v in f["matrix"]]
        d.eq(where, got.ColorMatrixFilter.Matrix, want)
    elif m.kind in (GRADIENT_GLOW, GRADIENT_BEVEL):
        g = got.GradientGlowFilter if m.kind == GRADIENT_GLOW else got.GradientBevelFilter
        d.eq(where, (g.GradientColors, g.GradientRatio, g.BlurX, g.BlurY, g.Angle, g.Distance,
                     g.Strength, g.InnerShadow, g.Knockout, g.CompositeSource, g.OnTop, g.Passes),
             ([list(c) for c in f["colors"]], f["ratios"], fx(f["blur_x"]), fx(f["blur_y"]),
              fx(f["angle"]), fx(f["distance"]), f8(f["strength"]), f["inner"], f["knockout"],
              f["composite"], f["on_top"], f["passes"]))
    elif m.kind == CONVOLUTION:
        g = got.ConvolutionFilter
        f32 = lambda v: struct.unpack("<f", struct.pack("<f", v))[0]
        d.eq(where, (g.MatrixX, g.MatrixY, g.Divisor, g.Bias, g.Matrix, g.DefaultColor, g.Clamp,
                     g.PreserveAlpha),
             (f["columns"], f["rows"], f32(f["divisor"]), f32(f["bias"]),
              [f32(v) for v in f["matrix"]], list(f["default"]), f["clamp"], f["preserve_alpha"]))


def _place(d, where, g, m):
    d.eq(where + ".kind", g.name, "PlaceObject%d" % m.version)
    d.eq(where + ".depth", g.Depth, m.depth)
    d.eq(where + ".move", g.PlaceFlagMove, int(bool(m.move)))
    d.eq(where + ".character", getattr(g, "CharacterId", None), m.character_id)
    if m.matrix is not None:
        d.eq(where + ".matrix", oracle.matrix_values(g.Matrix),
             (m.matrix.scale, m.matrix.rotate, m.matrix.translate))
    else:
        d.eq(where + ".has_matrix", g.PlaceFlagHasMatrix, 0)
    if m.cxform is not None:
        d.eq(where + ".cxform", oracle.cxform_values(g.ColorTransform), (m.cxform.mult, m.cxform.add))
    else:
        d.eq(where + ".has_cxform", g.PlaceFlagHasColorTransform, 0)
    d.eq(where + ".ratio", getattr(g, "Ratio", None), m.ratio)
    d.eq(where + ".name", getattr(g, "Name", None), m.name)
    d.eq(where + ".clip_depth", getattr(g, "ClipDepth", None), m.clip_depth)
    if m.version == 3:
        d.eq(where + ".blend", getattr(g, "BlendMode", None), m.blend)
        if m.filters is not None:
            fl = g.SurfaceFilterList
            d.eq(where + ".filter_count", fl.NumberOfFilters, len(m.filters))
            for i, (gf, mf) in enumerate(zip(fl.Filter, m.filters)):
                _filter(d, "%s.filter[%d]" % (where, i), gf, mf)
        else:
            d.eq(where + ".has_filters", g.PlaceFlagHasFilterList, 0)


def _font(d, where, g, m):
    d.eq(where + ".kind", g.name, "DefineFont%d" % m.version)
    d.eq(where + ".id", g.FontID, m.id)
    d.eq(where + ".flags", (g.FontFlagsHasLayout, g.FontFlagsWideCodes, g.FontFlagsItalic,
                            g.FontFlagsBold, g.FontFlagsSmallText, g.FontFlagsWideOffsets),
         (int(m.layout is not None), 1, int(m.italic), int(m.bold), int(m.small_text),
          int(m.wide_offsets())))
    d.eq(where + ".name", g.FontName, m.name)
    d.eq(where + ".glyph_count", g.NumGlyphs, len(m.glyphs))
    d.eq(where + ".codes", g.CodeTable, [x.code for x in m.glyphs])
    for i, (gs, mg) in enumerate(zip(g.GlyphShapeTable, m.glyphs)):
        d.eq("%s.glyph[%d].bits" % (where, i), (gs.NumFillBits, gs.NumLineBits), (1, 0))
        _records(d, "%s.glyph[%d]" % (where, i), gs.ShapeRecords, mg.shape.records, False)
    if m.layout is not None:
        d.eq(where + ".layout", (g.FontAscent, g.FontDecent,
                                 struct.unpack("<h", struct.pack("<H", g.FontLeading))[0]),
             tuple(m.layout))
        d.eq(where + ".advances", g.FontAdvanceTable, [x.advance for x in m.glyphs])
        d.eq(where + ".bounds", list(g.FontBoundsTable), [x.bounds.values() for x in m.glyphs])


def yaswfp_float16(raw):
    """The value yaswfp 0.9.3 computes from a FLOAT16's two bytes (its formula, kept as is:
    the sign is ignored and the exponent is taken as a power of ten), so a comparison
    shows that it read the same bits."""
    bits = (raw[0] << 8) | raw[1]
    exponent = ((bits >> 10) & 0x1F) - 16
    mantissa = (bits & 0x3FF) / 1024
    return -1 * mantissa * (10 ** exponent)


def _zones(d, where, g, m):
    from .fonts import float16_bytes
    d.eq(where + ".font", g.FontId, m.font.id)
    d.eq(where + ".hint", g.CSMTableHint, m.csm_hint)
    zones = m.zones()
    d.eq(where + ".count", len(g.ZoneTable), len(zones))
    for i, (gz, (xz, yz)) in enumerate(zip(g.ZoneTable, zones)):
        want = [yaswfp_float16(float16_bytes(v)) for v in (*xz, *yz)]
        got = [v for z in gz.ZoneData for v in (z.AlignmentCoordinate, z.Range)]
        d.eq("%s[%d]" % (where, i), (gz.NumZoneData, got, gz.ZoneMaskX, gz.ZoneMaskY),
             (2, want, 1, 1))


def _edit_text(d, where, g, m):
    d.eq(where + ".id", g.CharacterID, m.id)
    d.eq(where + ".bounds", g.Bounds, m.bounds.values())
    d.eq(where + ".flags", (g.HasText, g.WordWrap, g.Multiline, g.Password, g.ReadOnly,
                            g.HasTextColor, g.HasMaxLength, g.HasFont, g.HasFontClass,
                            g.AutoSize, g.HasLayout, g.NoSelect, g.Border, g.WasStatic,
                            g.HTML, g.UseOutlines),
         tuple(int(bool(v)) for v in (m.text is not None, m.word_wrap, m.multiline,
                                      m.password, m.read_only, m.color is not None,
                                      m.max_length is not None, m.font is not None, False,
                                      m.autosize, m.has_layout, m.no_select, m.border,
                                      m.was_static, m.html, m.use_outlines)))
    if m.font is not None:
        d.eq(where + ".font", (g.FontID, g.FontHeight), (m.font.id, m.height))
    if m.color is not None:
        d.eq(where + ".color", g.TextColor, list(m.color))
    if m.max_length is not None:
        d.eq(where + ".max_length", g.MaxLength, m.max_length)
    if m.has_layout:
        d.eq(where + ".layout", (g.Align, g.LeftMargin, g.RightMargin, g.Indent,
                                 struct.unpack("<h", struct.pack("<H", g.Leading))[0]),
             (m.align, m.left_margin, m.right_margin, m.indent, m.leading))
    d.eq(where + ".variable", g.VariableName, m.variable)
    d.eq(where + ".text", getattr(g, "InitialText", None), m.text)


def _text(d, where, g, m):
    d.eq(where + ".kind", g.name, "DefineText2" if m.alpha else "DefineText")
    d.eq(where + ".id", g.CharacterID, m.id)
    d.eq(where + ".bounds", g.TextBounds, m.bounds.values())
    d.eq(where + ".matrix", oracle.matrix_values(g.TextMatrix),
         (m.matrix.scale, m.matrix.rotate, m.matrix.translate))
    gb, ab = m.bit_counts()
    d.eq(where + ".bits", (g.GlyphBits, g.AdvanceBits), (gb, ab))
    d.eq(where + ".runs", len(g.TextRecords), len(m.runs))
    for i, (gr, mr) in enumerate(zip(g.TextRecords, m.runs)):
        w = "%s.run[%d]" % (where, i)
        d.eq(w + ".font", getattr(gr, "FontID", None), None if mr.font is None else mr.font.id)
        d.eq(w + ".height", getattr(gr, "TextHeight", None), mr.height)
        d.eq(w + ".color", getattr(gr, "TextColor", None),
             None if mr.color is None else _color(mr.color, m.alpha))
        d.eq(w + ".offset", (getattr(gr, "XOffset", None), getattr(gr, "YOffset", None)),
             (mr.x, mr.y))
        d.eq(w + ".glyphs", [(e.GlyphIndex, oracle.signed(e.GlyphAdvance, ab))
                             for e in gr.GlyphEntries], mr.glyphs)


def decode_lossless(raw, alpha):
    """(format, width, height, pixels) of a DefineBitsLossless(2) body; format 5 pixels
    come back as stored (A, R, G, B), format 3 as the table entries per pixel."""
    cid, fmt, w, h = struct.unpack("<HBHH", raw[:7])
    if fmt == 3:
        n = raw[7] + 1
        data = zlib.decompress(raw[8:])
        entry = 4 if alpha else 3
        table = np.frombuffer(data[:n * entry], np.uint8).reshape(n, entry)
        stride = (w + 3) & ~3
        idx = np.frombuffer(data[n * entry:], np.uint8).reshape(h, stride)[:, :w]
        return cid, fmt, w, h, table[idx]
    data = zlib.decompress(raw[7:])
    return cid, fmt, w, h, np.frombuffer(data, np.uint8).reshape(h, w, 4)


def _lossless(d, where, g, m):
    cid, fmt, w, h, px = decode_lossless(g.raw_payload, m.alpha)
    d.eq(where + ".head", (cid, fmt, w, h), (m.id, m.format, m.width, m.height))
    if fmt == FORMAT_32BIT:
        want = m.stored_argb()
    else:
        table, idx = m.palette()
        want = np.array(table, np.uint8)[idx]
    if px.shape != want.shape or not np.array_equal(px, want):
        d.items.append(where + ": pixels differ")


def decode_native(raw):
    cid, w, h, compressed, n = struct.unpack("<HHHBI", raw[:11])
    data = zlib.decompress(raw[11:]) if compressed else raw[11:]
    return cid, w, h, compressed, n, data


def _native(d, where, g, m):
    cid, w, h, compressed, n, data = decode_native(g.raw_payload)
    d.eq(where + ".head", (cid, w, h, compressed, n),
         (m.id, m.width, m.height, int(m.compressed), len(m.file_bytes)))
    d.eq(where + ".file", data == m.file_bytes, True)


def decode_exports(raw):
    n = struct.unpack("<H", raw[:2])[0]
    out, pos = [], 2
    for _ in range(n):
        cid = struct.unpack("<H", raw[pos:pos + 2])[0]
        end = raw.index(b"\0", pos + 2)
        out.append((cid, raw[pos + 2:end].decode("utf-8")))
        pos = end + 1
    return out


def _button(d, where, g, m):
    d.eq(where + ".id", g.ButtonId, m.id)
    d.eq(where + ".record_count", len(g.Characters), len(m.records))
    for i, (gr, mr) in enumerate(zip(g.Characters, m.records)):
        w = "%s.record[%d]" % (where, i)
        d.eq(w + ".states", (gr.ButtonStateHitTest, gr.ButtonStateDown, gr.ButtonStateOver,
                             gr.ButtonStateUp),
             tuple(int(s in mr.states) for s in ("hit", "down", "over", "up")))
        d.eq(w + ".place", (gr.CharacterId, gr.PlaceDepth), (mr.character_id, mr.depth))
        d.eq(w + ".matrix", oracle.matrix_values(gr.PlaceMatrix),
             (mr.matrix.scale, mr.matrix.rotate, mr.matrix.translate))
        d.eq(w + ".cxform", oracle.cxform_values(gr.ColorTransform), (mr.cxform.mult, mr.cxform.add))
        d.eq(w + ".blend", getattr(gr, "BlendMode", None), mr.blend)
        if mr.filters is not None:
            fl = gr.FilterList
            d.eq(w + ".filter_count", fl.NumberOfFilters, len(mr.filters))
            for k, (gf, mf) in enumerate(zip(fl.Filter, mr.filters)):
                _filter(d, "%s.filter[%d]" % (w, k), gf, mf)
        else:
            d.eq(w + ".has_filters", gr.ButtonHasFilterList, 0)
    if not m.actions:
        d.eq(where + ".action_offset", g.ActionOffset, 0)
        return
    d.eq(where + ".action_count", len(g.Actions), len(m.actions))
    names = ("CondIdleToOverDown", "CondOutDownToIdle", "CondOutDownToOverDown",
             "CondOverDownToOutDown", "CondOverDownToOverUp", "CondOverUpToOverDown",
             "CondOverUpToIdle", "CondIdleToOverUp", "CondOverDownToIdle")
    from .buttons import ALL_CONDITIONS
    for i, (ga, ma) in enumerate(zip(g.Actions, m.actions)):
        w = "%s.action[%d]" % (where, i)
        d.eq(w + ".conditions", {c for c, n in zip(ALL_CONDITIONS, names) if getattr(ga, n)},
             set(ma.conditions))
        d.eq(w + ".key", ga.CondKeyPress, ma.key)
        if ma.listing is not None:
            d.eq(w + ".actions", oracle.decode_block(ga.Actions), ma.listing)


def _control(d, where, got, model):
    d.eq(where + ".tag_count", len(got), len(model))
    for i, (g, m) in enumerate(zip(got, model)):
        w = "%s[%d]" % (where, i)
        kind = type(g).__name__
        if kind == "FailingObject":
            d.items.append("%s: yaswfp failed to parse %s" % (w, g.name))
            continue
        if isinstance(m, SetBackgroundColor):
            d.eq(w, g.BackgroundColor, list(m.color))
        elif isinstance(m, DefineShape):
            _shape(d, w, g, m)
        elif isinstance(m, PlaceObject):
            _place(d, w, g, m)
        elif isinstance(m, DoAction):
            if m.listing is not None:
                d.eq(w + ".actions", oracle.decode_block(g.Actions), m.listing)
        elif isinstance(m, DoInitAction):
            d.eq(w + ".sprite", struct.unpack("<H", g.raw_payload[:2])[0], m.sprite_id)
            if m.listing is not None:
                acts = oracle.parse_actions(g.raw_payload[2:])
                d.eq(w + ".actions", oracle.decode_block(acts), m.listing)
        elif isinstance(m, FrameLabel):
            d.eq(w, (g.name, g.Name), ("FrameLabel", m.name))
        elif isinstance(m, ShowFrame):
            d.eq(w, g.name, "ShowFrame")
        elif isinstance(m, RemoveObject2):
            d.eq(w, (g.name, g.Depth), ("RemoveObject2", m.depth))
        elif isinstance(m, RemoveObject):
            d.eq(w, (g.name, g.CharacterId, g.Depth), ("RemoveObject", m.character_id, m.depth))
        elif isinstance(m, ExportAssets):
            d.eq(w, decode_exports(g.raw_payload), m.exports)
        elif isinstance(m, DefineSprite):
            d.eq(w + ".id", (g.CharacterID, g.FrameCount), (m.id, m.frame_count))
            _control(d, w, g.ControlTags, m.control)
        elif isinstance(m, DefineFont):
            _font(d, w, g, m)
        elif isinstance(m, DefineFontAlignZones):
            _zones(d, w, g, m)
        elif isinstance(m, DefineEditText):
            _edit_text(d, w, g, m)
        elif isinstance(m, DefineText):
            _text(d, w, g, m)
        elif isinstance(m, DefineBitsLossless):
            _lossless(d, w, g, m)
        elif isinstance(m, NativeImage):
            _native(d, w, g, m)
        elif isinstance(m, DefineButton2):
            _button(d, w, g, m)
        else:
            d.eq(w + ".raw", getattr(g, "raw_payload", None), m.body())


def compare_movie(movie, data):
    parsed = oracle.parse(data)
    d = Diff()
    h = parsed.header
    d.eq("header", (h.Signature, h.Version, h.FileLength, h.FrameSize, h.FrameRate, h.FrameCount),
         ("CWS" if movie.compressed else "FWS", movie.version, 8 + len(movie.body()),
          (0, movie.width * 20, 0, movie.height * 20), int(round(movie.fps * 256)),
          movie.frame_count))
    _control(d, "root", parsed.tags, movie.control)
    return d.items
