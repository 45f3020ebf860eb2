"""Pieces of the menu movies: shapes in the shared look, text fields in Komatuna P, labelled
sprites whose every segment ends with stop(), buttons with focus, press, release and click
feedback, icon sheets, 101-frame bars and menu clips.

A sprite's scripts are gathered on its menu: a button's onRelease handler is assigned in the
frame-0 script of the menu clip that holds it (`this.<path>.onRelease = function () {...}`),
so each menu's behaviour reads in one place and nested buttons need no scripts of their own.
"""
from .. import macros
from ..avm1 import Asm
from ..bits import twips
from ..fonts import device_font
from ..bitmaps import DefineBitsLossless, NativeImage, png_bytes
from ..records import BITMAP_CLIP, BITMAP_REPEAT, CXForm, FillStyle, LineStyle, Matrix, Rect
from ..shapes import Shape
from ..tags import DefineShape, DefineSprite
from ..text import ALIGN_CENTER, ALIGN_LEFT, DefineEditText
from . import look

MENU_LABELS = ("show", "focus_in", "focus_out", "hide")
BUTTON_LABELS = ("idle", "show", "focus_in", "focus_out", "pressed", "released", "clicked",
                 "disabled", "activated", "hide")


_ALPHAS = {}


def alpha(a):
    """The colour transform of an alpha multiplier; one object per value, so equal states
    compare equal."""
    m = int(round(a * 256))
    if m not in _ALPHAS:
        _ALPHAS[m] = CXForm(mult=(256, 256, 256, m))
    return _ALPHAS[m]


OPAQUE = alpha(1.0)
HIDDEN = alpha(0.0)


class Node:
    """A character placed in a sprite: position in pixels, optional instance name, scale,
    colour transform, blend mode. `key` names an unnamed node for animations."""

    def __init__(self, char, name=None, x=0, y=0, scale=None, cx=None, key=None, blend=None,
                 masks=0):
        self.char, self.name, self.x, self.y = char, name, x, y
        self.scale, self.cx, self.key, self.blend = scale, cx, key or name, blend
        self.masks = masks            # a mask over the next `masks` siblings
        self.handlers = list(getattr(char, "handlers", []))

    def matrix(self, dx=0, dy=0):
        if self.scale is not None:
            return Matrix.scaled(self.scale[0], self.scale[1], twips(self.x + dx), twips(self.y + dy))
        return Matrix.move(twips(self.x + dx), twips(self.y + dy))

    def place_kw(self):
        kw = {"matrix": self.matrix()}
        if self.name:
            kw["name"] = self.name
        if self.cx is not None:
            kw["cxform"] = self.cx
        if self.blend is not None:
            kw["blend"] = self.blend
        return kw


class Builder:
    def __init__(self, movie):
        self.m = movie
        self.font = movie.define(device_font(look.FONT))
        self.bold = movie.define(device_font(look.FONT, bold=True))
        self._cache = {}

    # Shapes ------------------------------------------------------------------------------
    def _shape(self, key, draw):
        if key not in self._cache:
            s = Shape()
            draw(s)
            self._cache[key] = self.m.define(DefineShape(s, 3))
        return self._cache[key]

    def box(self, w, h, color, edge=None, radius=0, edge_width=1):
        def draw(s):
            f = s.add_fill(FillStyle.solid(color)) if color is not None else None
            ln = s.add_line_style(LineStyle(twips(edge_width), edge)) if edge else None
            if radius:
                s.rounded_rect(0, 0, twips(w), twips(h), twips(radius), fill1=f, line=ln)
            else:
                s.rect(0, 0, twips(w), twips(h), fill1=f, line=ln)
        return self._shape(("box", w, h, color, edge, radius, edge_width), draw)

    def gradient(self, w, h, stops):
        """A rectangle filled top to bottom through the stops (ratio 0..255, colour)."""
        def draw(s):
            k = int(round(twips(h) / 32768.0 * 65536))
            m = Matrix(scale=(0, 0), rotate=(k, -k), translate=(twips(w) // 2, twips(h) // 2))
            f = s.add_fill(FillStyle.linear(stops, m))
            s.rect(0, 0, twips(w), twips(h), fill1=f)
        return self._shape(("gradient", w, h, tuple(stops)), draw)

    def bitmap_fill(self, w, h, rgba, repeat=True, native=False, export=None):
        """A rectangle filled with a picture at one movie pixel per picture pixel, repeated
        (a texture) or clamped (its edge pixels drawn on). A native picture is stored as a
        PNG file (tag 200); an exported one may be replaced by the game's texture of that
        name."""
        key = ("bitmap", w, h, rgba.tobytes(), rgba.shape, repeat, native, export)
        if key not in self._cache:
            if native:
                bitmap = self.m.define(NativeImage(png_bytes(rgba), rgba.shape[1], rgba.shape[0], True))
            else:
                bitmap = self.m.define(DefineBitsLossless(rgba))
            if export:
                self.m.export(bitmap, export)

            def draw(s):
                kind = BITMAP_REPEAT if repeat else BITMAP_CLIP
                f = s.add_fill(FillStyle.bitmap(bitmap.id, Matrix.scaled(20.0, 20.0), kind))
                s.rect(0, 0, twips(w), twips(h), fill1=f)
            self._cache[key] = self._shape(key + ("shape",), draw)
        return self._cache[key]

    def flush_marker(self):
        """An empty clip named "flush_text": the game draws the texts buffered so far where
        it is displayed."""
        if "flush" not in self._cache:
            self._cache["flush"] = self.sprite([])
        return Node(self._cache["flush"], "flush_text")

    def disc(self, r, color, edge=None):
        def draw(s):
            f = s.add_fill(FillStyle.solid(color))
            ln = s.add_line_style(LineStyle(twips(1), edge)) if edge else None
            s.circle(twips(r), twips(r), twips(r), fill1=f, line=ln, segments=12)
        return self._shape(("disc", r, color, edge), draw)

    def polygon(self, points, color):
        def draw(s):
            f = s.add_fill(FillStyle.solid(color))
            s.polygon([(twips(x), twips(y)) for x, y in points], fill1=f)
        return self._shape(("poly", tuple(points), color), draw)

    # Text --------------------------------------------------------------------------------
    def text(self, w, h, px=look.BODY, text="", color=look.TEXT, align=ALIGN_LEFT, bold=False,
             multiline=False):
        key = ("text", w, h, px, text, color, align, bold, multiline)
        if key not in self._cache:
            self._cache[key] = self.m.define(DefineEditText(
                Rect(0, twips(w), 0, twips(h)), font=self.bold if bold else self.font,
                height=twips(px), text=text, color=color, align=align, word_wrap=multiline,
                multiline=multiline))
        return self._cache[key]

    def label(self, name, x, y, w, text, px=look.BODY, color=look.TEXT, align=ALIGN_LEFT,
              bold=False, lines=1):
        """A named text field (a `<name>` leaf)."""
        h = int(px * 1.4 * lines + 4)
        return Node(self.text(w, h, px, text, color, align, bold, lines > 1), name, x, y)

    def text_clip(self, name, x, y, w, text, px=look.BODY, color=look.TEXT, align=ALIGN_LEFT,
                  bold=False, lines=1, field="text", back=None):
        """A clip `<name>` holding a text field `<field>` (the `<name>.text` form)."""
        h = int(px * 1.4 * lines + 4)
        kids = []
        if back is not None:
            kids.append(Node(self.box(w + 8, h + 4, back, radius=4), x=-4, y=-2, key="back"))
        kids.append(Node(self.text(w, h, px, text, color, align, bold, lines > 1), field))
        return Node(self.sprite(kids), name, x, y)

    def title(self, text, x=0, y=10, w=480):
        return Node(self.text(w, 26, look.TITLE, text, look.GOLD, ALIGN_CENTER, True), None, x, y,
                    key="title_" + text)

    # Sprites -----------------------------------------------------------------------------
    def sprite(self, children, segments=((None, 1),), anim=None, script=None, last_script=None,
               stop=True, least=2):
        """children are placed on frame 0 at depths 1, 2, ...; each segment (label, frames)
        ends with stop(). anim(label, k, n) gives, for frame k of a segment of n frames,
        {node key: changes} where changes may hold "char" (replace), "dx"/"dy" (offset from
        the node's place), "cx" (colour transform). script(asm) runs on frame 0;
        last_script(label, asm) on the last frame of a segment, before its stop(). A labelled
        segment has at least `least` frames (see below)."""
        sp = DefineSprite()
        depth = {}
        state = {}              # node key -> (character, dx, dy, colour transform) shown now
        for i, c in enumerate(children):
            if c.key is not None:
                depth[c.key] = (i + 1, c)
        for si, (label, n_anim) in enumerate(segments):
            # A labelled segment has at least two frames and stops on its last: the game
            # plays a label by going to it and then playing, so a stop on the label's own
            # frame would run before the play and the clip would run on into the next one.
            # A sheet the game only sends to frames by number keeps one frame per label.
            n = max(n_anim, least) if isinstance(label, str) else n_anim
            for k in range(n):
                if k == 0 and isinstance(label, str):
                    sp.label(label)
                ka = min(k, n_anim - 1)
                changes = (anim(label if isinstance(label, str) else si, ka, n_anim) if anim else {})
                if si == 0 and k == 0:
                    for i, c in enumerate(children):
                        kw = c.place_kw()
                        ch = changes.pop(c.key, None) if c.key is not None else None
                        char, dx, dy, cx = c.char, 0, 0, c.cx
                        if ch:
                            char = ch.get("char", char)
                            dx, dy = ch.get("dx", 0), ch.get("dy", 0)
                            kw["matrix"] = c.matrix(dx, dy)
                            if "cx" in ch:
                                cx = kw["cxform"] = ch["cx"]
                        if c.masks:
                            kw["clip_depth"] = i + 1 + c.masks
                        sp.place(char, i + 1, **kw)
                        if c.key is not None:
                            state[c.key] = (char, dx, dy, cx)
                for key, ch in sorted(changes.items(), key=lambda kv: depth[kv[0]][0]):
                    d, c = depth[key]
                    # The state at a frame is what the tags up to it built, so a change that
                    # repeats the current state is left out.
                    want = (ch.get("char", state[key][0]), ch.get("dx", 0), ch.get("dy", 0),
                            ch.get("cx", state[key][3]))
                    if want == state[key]:
                        continue
                    kw = {"matrix": c.matrix(want[1], want[2])}
                    if want[3] is not None:
                        kw["cxform"] = want[3]
                    if want[0] is not state[key][0]:
                        sp.replace(want[0], d, **kw)
                    else:
                        sp.move(d, **kw)
                    state[key] = want
                a = None
                if si == 0 and k == 0 and script is not None:
                    a = Asm(pool=True)
                    script(a)
                if k == n - 1 and (stop or last_script):
                    a = a or Asm(pool=True)
                    if last_script is not None:
                        last_script(label, a)
                    if stop:
                        a.stop()
                if a is not None:
                    sp.action(a)
                sp.show_frame()
        d = self.m.define(sp)
        d.handlers = []
        for c in children:
            if c.name:
                d.handlers += [(c.name + ("." + p if p else ""), ev, body)
                               for p, ev, body in c.handlers]
        return d

    def clip(self, name, children, labels=(), x=0, y=0, frames=1, anim=None, last_script=None):
        """A named clip whose labels each start a segment of `frames` frames ending in stop()."""
        segments = [(lb, frames if callable(frames) is False else frames(lb)) for lb in labels] \
            or [(None, 1)]
        return Node(self.sprite(children, segments, anim, last_script=last_script), name, x, y)

    # Buttons -----------------------------------------------------------------------------
    # Per label: frames of (plate colour, plate alpha, ring alpha, label offset, label alpha).
    STATES = {
        "idle": [(look.PLATE, 1, 0, 0, 1)],
        "show": [(look.PLATE, 0.3, 0, 0, 0.3), (look.PLATE, 0.65, 0, 0, 0.65), (look.PLATE, 1, 0, 0, 1)],
        "focus_in": [(look.PLATE_FOCUS, 1, 0.5, 0, 1), (look.PLATE_FOCUS, 1, 1, 0, 1)],
        "focus_out": [(look.PLATE_FOCUS, 1, 0.5, 0, 1), (look.PLATE, 1, 0, 0, 1)],
        "pressed": [(look.PLATE_PRESSED, 1, 1, 1, 1)],
        "released": [(look.PLATE_FLASH, 1, 1, 0, 1), (look.PLATE_FOCUS, 1, 1, 0, 1),
                     (look.PLATE_FOCUS, 1, 1, 0, 1)],
        "clicked": [(look.PLATE_FLASH, 1, 1, 0, 1), (look.PLATE_FLASH, 1, 0.5, 0, 1),
                    (look.PLATE, 1, 0, 0, 1)],
        "disabled": [(look.PLATE_DISABLED, 1, 0, 0, 0.45)],
        "activated": [(look.PLATE_ACTIVE, 1, 0, 0, 1)],
        "hide": [(look.PLATE, 0.5, 0, 0, 0.5), (look.PLATE, 0, 0, 0, 0)],
        # Clip-specific labels the game plays on some buttons.
        "highlight": [(look.PLATE_FLASH, 1, 1, 0, 1), (look.PLATE_FOCUS, 1, 0.6, 0, 1),
                      (look.PLATE_FLASH, 1, 1, 0, 1), (look.PLATE, 1, 0, 0, 1)],
        "Show": [(look.PLATE, 0.5, 0, 0, 0.5), (look.PLATE, 1, 0, 0, 1)],
    }

    def button(self, name, x, y, w, h, text=None, on_release=None, px=look.BUTTON, extra=(),
               labels=BUTTON_LABELS, radius=6, text_field="text", clear=False):
        """A "btn" sprite: a plate, a focus ring and, with `text`, a centred field `text`;
        `extra` nodes sit on top. on_release(f) fills the onRelease handler. A clear
        button draws its plate at alpha 0 in its resting states (a touch area)."""
        plates = {c: self.box(w, h, c, look.PLATE_EDGE, radius) for c in
                  sorted({s[0] for st in self.STATES.values() for s in st})}
        ring = self.box(w + 6, h + 6, None, look.RING, radius + 3, 2)
        kids = [Node(plates[look.PLATE], key="plate"), Node(ring, key="ring", x=-3, y=-3, cx=HIDDEN)]
        if text is not None:
            th = int(px * 1.4 + 4)
            kids.append(Node(self.text(w - 4, th, px, text, look.TEXT, ALIGN_CENTER), text_field,
                             2, (h - th) // 2 + 1))
        kids += list(extra)
        rest = 0.0 if clear else None

        def anim(label, k, n):
            plate, pa, ra, dy, ta = self.STATES[label][k]
            if rest is not None and plate in (look.PLATE, look.PLATE_FOCUS):
                pa = rest
            out = {"plate": {"char": plates[plate], "cx": alpha(pa)},
                   "ring": {"cx": alpha(ra)}}
            if text is not None:
                out[text_field] = {"dy": dy, "cx": alpha(ta)}
            return out

        segments = [(lb, len(self.STATES[lb])) for lb in labels]
        d = self.sprite(kids, segments, anim)
        if on_release is not None:
            d.handlers.append(("", "onRelease", on_release))
        return Node(d, name, x, y)

    def icons(self, name, frames, w=28, h=28, x=0, y=0, colors=None, marks=None):
        """An icon sheet: one labelled frame per name (stopped there), each a coloured tile
        with a mark (the name's initials unless given). The game goes to its frames by label
        or by number (the first label's frame plus an index), never plays them, so frame i is
        name i."""
        key = ("icons", tuple(frames), w, h, tuple(map(tuple, colors or [])), tuple(marks or ()))
        if key in self._cache:
            return Node(self._cache[key], name, x, y)
        palette = colors or [(196, 120, 60), (80, 150, 200), (150, 96, 190), (90, 170, 100),
                             (200, 70, 70), (210, 180, 80), (110, 130, 150)]
        tiles = [self.box(w, h, palette[i % len(palette)], look.PANEL_EDGE, 5)
                 for i in range(len(frames))]
        marks = [self.text(w, 18, look.BODY, m, look.TEXT, ALIGN_CENTER, True)
                 for m in (marks if marks is not None else [_initials(f) for f in frames])]
        kids = [Node(tiles[0], key="tile"), Node(marks[0], key="mark", y=(h - 18) // 2)]

        def anim(label, k, n):
            i = frames.index(label)
            return {"tile": {"char": tiles[i]}, "mark": {"char": marks[i]}}
        self._cache[key] = self.sprite(kids, [(f, 1) for f in frames], anim, least=1)
        return Node(self._cache[key], name, x, y)

    def bar(self, name, x, y, w, h, color, frames=101):
        """A progress bar of `frames` frames whose fill grows from empty (frame 0) to full;
        the game sends it to the frame of its value. Frame 0 stops."""
        sp = DefineSprite()
        sp.place(self.box(w + 2, h + 2, look.BAR_BACK, look.PANEL_EDGE, 2), 1,
                 matrix=Matrix.move(twips(-1), twips(-1)))
        fill = self.box(w, h, color)
        a = Asm()
        a.stop()
        sp.action(a)
        sp.place(fill, 2, matrix=Matrix.scaled(0.0, 1.0))
        sp.show_frame()
        for k in range(1, frames):
            sp.move(2, matrix=Matrix.scaled(k / (frames - 1.0), 1.0))
            sp.show_frame()
        d = self.m.define(sp)
        return Node(d, name, x, y)

    def spinner(self, name, x, y, r=14, frames=12, turns=1):
        """A ring of dots whose bright dot steps round `turns` times, then stops."""
        import math
        dim = self.disc(3, (90, 100, 130))
        lit = self.disc(3, look.MOON)
        kids = []
        for i in range(frames):
            a = 2 * math.pi * i / frames
            kids.append(Node(dim, x=r + r * math.cos(a) - 3, y=r + r * math.sin(a) - 3, key="d%d" % i))

        def anim(label, k, n):
            return {"d%d" % i: {"char": lit if i == k % frames else dim} for i in range(frames)}
        return Node(self.sprite(kids, [(None, frames * turns)], anim), name, x, y)

    # Menus -------------------------------------------------------------------------------
    def menu(self, name, children, panel=None, labels=MENU_LABELS, script=None, on_push=None):
        """A menu clip: optional framed panel (x, y, w, h) at the back that fades in on
        "show" and out on "hide"; handlers of its buttons assigned on frame 0, with
        onPush and onPop defined there too."""
        kids = []
        if panel is not None:
            px, py, pw, ph = panel
            kids.append(Node(self.box(pw, ph, look.PANEL, look.PANEL_EDGE, 10, 2), x=px, y=py,
                             key="panel"))
        kids += list(children)
        # The movie draws texts after the shapes, where a "flush_text" clip is displayed; one
        # at the end of each menu keeps a menu's texts with its own layer, so a menu pushed on
        # top covers the texts of the menus below it as it covers their shapes.
        kids.append(self.flush_marker())
        handlers = []
        for c in kids:
            if c.name:
                handlers += [(c.name + ("." + p if p else ""), ev, body) for p, ev, body in c.handlers]

        def frame0(a):
            macros.define(a, "onPush", on_push or (lambda f: None))
            macros.define(a, "onPop", lambda f: None)
            for path, event, body in handlers:
                macros.on(a, macros.path("this." + path), event, body)
            if script is not None:
                script(a)

        ramps = {"show": [0.25, 0.5, 0.75, 1.0], "hide": [0.6, 0.3, 0.0],
                 "focus_in": [1.0], "focus_out": [1.0]}

        def anim(label, k, n):
            if panel is None:
                return {}
            return {"panel": {"cx": alpha(ramps.get(label, [1.0] * n)[k])}}

        segments = [(lb, len(ramps.get(lb, [1]))) for lb in labels]
        d = self.sprite(kids, segments, anim, script=frame0)
        d.handlers = []          # assigned by the menu itself
        return Node(d, name)


def _initials(name):
    parts = [p for p in name.replace("_", " ").split() if p]
    if len(parts) > 1:
        return (parts[0][0] + parts[-1][0]).upper()
    return name[:2].capitalize()


# Statements for handlers ---------------------------------------------------------------------

def fs(command, arg=""):
    """A handler body that sends one command."""
    return lambda f: macros.fscommand(f, command, arg)


def seq(*bodies):
    def body(f):
        for b in bodies:
            b(f)
    return body
