"""Building blocks of menu movies: plain shapes, text fields, labelled sprites whose every
segment ends with stop(), buttons, bars and menu clips."""
from . import macros
from .avm1 import Asm
from .bits import twips
from .records import FillStyle, LineStyle, Matrix, Rect
from .shapes import Shape
from .tags import DefineShape, DefineSprite
from .text import DefineEditText

MENU_LABELS = ("show", "hide", "focus_in", "focus_out")
BUTTON_LABELS = ("idle", "show", "hide", "focus_in", "focus_out", "pressed", "released",
                 "clicked", "disabled", "activated")


class Kit:
    def __init__(self, movie):
        self.m = movie
        self._shapes = {}

    def rect(self, w, h, color, line=None, x=0, y=0):
        """A filled rectangle in pixels (shared between users of the same one)."""
        key = ("rect", w, h, tuple(color), line, x, y)
        if key not in self._shapes:
            s = Shape()
            f = s.add_fill(FillStyle.solid(color))
            ln = s.add_line_style(LineStyle(*line)) if line else None
            s.rect(twips(x), twips(y), twips(w), twips(h), fill1=f, line=ln)
            self._shapes[key] = self.m.define(DefineShape(s, 3))
        return self._shapes[key]

    def text(self, font, w, h, px, text="", color=(255, 255, 255), html=False, align=None,
             **kw):
        """An edit text of w x h pixels at `px` pixels (height = px x 20 twips)."""
        return self.m.define(DefineEditText(Rect(0, twips(w), 0, twips(h)), font=font,
                                            height=twips(px), text=text, color=color,
                                            html=html, align=align, **kw))

    def segments(self, labels, content=(), script=None, frames_per_label=1):
        """A sprite with one segment per label, each ending with stop(). `content` is
        (character, depth, place options) placed on frame 0; `script(asm)` adds to the
        frame-0 script before its stop()."""
        sp = DefineSprite()
        for i, label in enumerate(labels):
            sp.label(label)
            if i == 0:
                for character, depth, kw in content:
                    sp.place(character, depth, **kw)
            for k in range(frames_per_label):
                if k == frames_per_label - 1:
                    a = Asm(pool=True)
                    if i == 0 and script is not None:
                        script(a)
                    a.stop()
                    sp.action(a)
                sp.show_frame()
        return self.m.define(sp)

    def button(self, w, h, color, labels=BUTTON_LABELS, text_font=None, text="", px=13,
               extra=()):
        content = [(self.rect(w, h, color), 1, {})]
        if text_font is not None:
            content.append((self.text(text_font, w, h, px, text, align=2), 2,
                            {"name": "text"}))
        content += list(extra)
        return self.segments(labels, content)

    def bar(self, w, h, color, frames=101):
        """A bar of `frames` frames whose fill grows from empty to full; frame 0 stops."""
        sp = DefineSprite()
        r = self.rect(w, h, color)
        a = Asm()
        a.stop()
        sp.action(a)
        sp.place(r, 1, matrix=Matrix.scaled(0.0, 1.0))
        sp.show_frame()
        for k in range(1, frames):
            sp.move(1, matrix=Matrix.scaled(k / (frames - 1), 1.0))
            sp.show_frame()
        return self.m.define(sp)

    def menu(self, content, script=None, labels=MENU_LABELS):
        """A menu clip: the menu labels, and onPush / onPop functions defined on frame 0."""
        def frame0(a):
            macros.define(a, "onPush", lambda f: macros.trace(f, "onPush"))
            macros.define(a, "onPop", lambda f: macros.trace(f, "onPop"))
            if script is not None:
                script(a)
        return self.segments(labels, content, frame0)
