"""The three menu movies, screen by screen. Every menu clip sits on the root at its own depth
on frame 0; the game hides them all once loaded and shows each through its menu stack.

Buttons send the generic commands of the game's dispatcher from their onRelease handlers
(the in-game display's press-and-hold buttons also from onPress). Clip names that carry a
text follow the localisation rule btn_<SYMBOL>.text, so a text sheet that defines the symbol
replaces the English default written here."""
from .. import macros
from ..avm1 import UNDEFINED
from ..bits import twips
from ..fonts import DefineFontAlignZones, FontFace, _ShapePen
from ..macros import Binary, CallMethod, Member, Not, Reg, concat, root
from ..records import FillStyle, Rect
from ..shapes import Shape
from ..tags import DefineShape, Movie
from ..text import ALIGN_CENTER, ALIGN_RIGHT, DefineEditText
from . import look, sheets
from .manifest import SKILL_IMAGES
from .builder import BUTTON_LABELS, HIDDEN, OPAQUE, Builder, Node, alpha, fs, seq

FILES = ("menus/ZRMenus_JP.swf", "menus/ZRMenus2_JP.swf", "menus/ZRHUD_JP.swf")

_face = None


def face():
    global _face
    if _face is None:
        _face = FontFace()
    return _face


class MBLength(macros.Expr):
    """The length of a text in characters (not bytes)."""

    def __init__(self, e):
        self.e = macros.expr(e)

    def emit(self, a):
        self.e.emit(a)
        a.mb_string_length()


class MBHead(macros.Expr):
    """The first `count` characters of a text."""

    def __init__(self, e, count):
        self.e, self.count = macros.expr(e), macros.expr(count)

    def emit(self, a):
        self.e.emit(a)
        a.push(1)
        self.count.emit(a)
        a.mb_string_extract()


def this_(f):
    return Reg(f.reg("this"))


def mist(b):
    """A band of mist over the mire: a small picture of rising alpha, clamped over the width
    and lightening what lies below (screen blend)."""
    import numpy as np
    ramp = np.zeros((24, 4, 4), np.uint8)
    ramp[..., 0:3] = (150, 180, 190)
    ramp[..., 3] = (np.sin(np.linspace(0, np.pi, 24)) * 70).astype(np.uint8)[:, None]
    return Node(b.bitmap_fill(480, 24, ramp, repeat=False), x=0, y=226, key="mist", blend="screen")


def backdrop(b, key="sky", moon=True):
    """The night sky over the mire, with the moon: the background of full screens."""
    sky = [Node(b.gradient(480, 320, [(0, look.SKY_TOP), (170, look.SKY_LOW), (200, look.MIRE),
                                      (255, (8, 24, 28))]), key=key)]
    if not moon:
        return sky
    return sky + [Node(b.disc(40, (236, 222, 170, 40)), x=366, y=20, key=key + "_halo", blend="overlay"),
                  Node(b.bitmap_fill(64, 64, moon_picture(), repeat=False, native=True, export="MoonPicture"),
                       x=374, y=28, key=key + "_moon")]


def moon_picture():
    """The moon: a pale disc with a soft edge and a few darker seas, 64 x 64."""
    import numpy as np
    y, x = np.mgrid[0:64, 0:64].astype(float)
    r = np.hypot(x - 31.5, y - 31.5)
    out = np.zeros((64, 64, 4), np.uint8)
    out[..., 0:3] = look.MOON
    for cx, cy, cr in ((24, 22, 7), (40, 36, 9), (28, 42, 5)):
        sea = np.hypot(x - cx, y - cy) < cr
        out[sea, 0:3] = (214, 198, 150)
    out[..., 3] = np.clip((27.0 - r) * 255 / 2.0, 0, 255).astype(np.uint8)
    return out


class _OffsetPen(_ShapePen):
    """Draws glyph outlines into one shape, moved by an offset in twips."""

    def __init__(self, glyphset, scale, shape, dx, dy):
        _ShapePen.__init__(self, glyphset, scale, shape)
        self.dx, self.dy = dx, dy

    def _p(self, pt):
        x, y = _ShapePen._p(self, pt)
        return (x + self.dx, y + self.dy)


def outline_text(b, text, px, color):
    """A line of Komatuna P's own outlines as one shape (baseline at 0.9 px below its top),
    and its width in pixels: titles at any size without the glyph atlas."""
    key = ("outline", text, px, color)
    if key in b._cache:
        return b._cache[key]
    f = face()
    scale = twips(px) / float(f.units)
    shape = Shape()
    shape.add_fill(FillStyle.solid(color))
    x = 0
    for ch in text:
        name = f.cmap.get(ord(ch))
        if name is None:
            raise KeyError("Komatuna P has no glyph for %r" % ch)
        f.glyphset[name].draw(_OffsetPen(f.glyphset, scale, shape, x, int(twips(px) * 0.9)))
        x += int(round(f.tt["hmtx"][name][0] * scale))
    b._cache[key] = (b.m.define(DefineShape(shape, 3)), x / 20.0)
    return b._cache[key]


def big_title(b, text, x, y, px=40, color=look.MOON):
    """A title centred on x, drawn from outlines."""
    shape, width = outline_text(b, text, px, color)
    return Node(shape, x=x - width / 2.0, y=y, key="bigtitle_" + text)


# ----------------------------------------------------------------------------------------
# Movie 0: the main menus
# ----------------------------------------------------------------------------------------

LANGUAGES = [("EN", "English"), ("FR", "Fran\u00e7ais"), ("DE", "Deutsch"), ("IT", "Italiano"),
             ("JA", "\u65e5\u672c\u8a9e"), ("ES", "Espa\u00f1ol")]


def menu_language(b):
    kids = [b.title("Language  /  \u8a00\u8a9e", y=52)]
    for i, (code, name) in enumerate(LANGUAGES):
        x = 70 + (i % 2) * 180
        y = 96 + (i // 2) * 50
        kids.append(b.button("btn_LANG_" + code, x, y, 160, 36, name,
                             seq(fs("SetLanguage", i), fs("SaveOptions"), fs("GoToMainMenuAndLoad"))))
    return b.menu("menu_language", kids, panel=(50, 40, 380, 240))


def menu_splash(b):
    kids = backdrop(b) + [
        Node(b.polygon([(0, 262), (90, 246), (200, 258), (330, 240), (480, 256), (480, 320), (0, 320)],
                       (6, 20, 24)), key="mire_line"),
        mist(b),
        big_title(b, "MIREFALL", 240, 92),
        Node(b.text(480, 22, look.BODY, "A tale of the drowned marches", look.TEXT_DIM, ALIGN_CENTER),
             x=0, y=150, key="tagline"),
        # The game's menu state lives as long as its menu shows: the tap hands over to the main
        # menu through the game (a switch inside the movie would hide the splash and end it).
        b.button("btn_MENU_TAPTOSTART", 0, 0, 480, 320, None, fs("GoToMainMenu"), clear=True),
        Node(b.text(480, 24, look.TITLE, "Tap to start", look.GOLD, ALIGN_CENTER, True), x=0, y=262,
             key="tap"),
    ]
    return b.menu("menu_splash", kids)


def menu_bg(b):
    kids = backdrop(b) + [
        Node(b.polygon([(0, 270), (120, 256), (260, 266), (380, 250), (480, 262), (480, 320), (0, 320)],
                       (6, 20, 24)), key="mire_line"),
        mist(b),
    ]
    return b.menu("menu_bg", kids)


def menu_MainMenu(b):
    items = [("btn_MENU_CONTINUE", "Continue", seq(fs("GetSaveSlot"), fs("ContinueGame"))),
             ("btn_MENU_NEWGAME", "New game", fs("PushMenu", "menu_SelectClass")),
             ("btn_MENU_OPTIONS", "Options", fs("PushMenu", "menu_Options")),
             ("btn_MENU_ABOUT", "About", fs("PushMenu", "menu_About"))]
    kids = [big_title(b, "MIREFALL", 352, 92, px=36)]
    for i, (name, text, body) in enumerate(items):
        kids.append(b.button(name, 40, 96 + i * 44, 180, 36, text, body))
    kids.append(Node(b.text(200, 18, look.BODY, "Save slot", look.TEXT_DIM), x=262, y=222, key="slots"))
    for n in range(1, 5):
        kids.append(b.button("btn_SLOT%d" % n, 260 + (n - 1) * 52, 242, 46, 34, str(n),
                             seq(fs("SetSaveSlot", n), fs("IsSaveSlotValid", n)),
                             labels=BUTTON_LABELS))
    kids.append(b.button("btn_MENU_CLEARSLOT", 366, 200, 88, 28, "Clear slot", fs("ResetSaveFile", ""),
                         px=look.BODY))
    kids.append(b.button("btn_Debug1", 0, 0, 40, 30, None, fs("PushMenu", "menu_Cheats"), clear=True))
    kids.append(b.button("btn_debug2", 440, 0, 40, 30, None, fs("LoadWorldMap"), clear=True))
    return b.menu("menu_MainMenu", kids, panel=(24, 80, 212, 190))


OPTIONS = [("VolumeFX", "Sound effects", "7", False), ("VolumeMusic", "Music", "7", False),
           ("HUDStyle", "Display layout", "1", False), ("DPad", "Movement pad", "On", True),
           ("AutoOrientation", "Auto rotation", "Off", True)]


def option_row(b, name, text, setting, toggle, x, y):
    """An option clip: its label button, its setting text and, for values, the - and +
    buttons; a lamp that the toggle labels light and put out."""
    lamp_on = b.disc(6, look.GOLD)
    lamp_off = b.disc(6, (70, 74, 90))
    clip = "option_" + name
    kids = [Node(lamp_off, x=-18, y=10, key="lamp"),
            b.button("btn_label", 0, 0, 170, 30, text,
                     fs("ToggleOption", clip) if toggle else None),
            b.text_clip("setting", 250, 6, 60, setting, look.BUTTON, look.GOLD, ALIGN_CENTER)]
    if not toggle:
        kids.append(b.button("btn_dec", 200, 0, 34, 30, "\u2212", fs("DecOption", clip)))
        kids.append(b.button("btn_inc", 326, 0, 34, 30, "+", fs("IncOption", clip)))

    def anim(label, k, n):
        on = label in ("toggle_on", "true")
        return {"lamp": {"char": lamp_on if on else lamp_off,
                         "cx": alpha((k + 1) / float(n))}}
    frames = {"toggle_on": 2, "toggle_off": 2, "true": 3, "false": 3}
    node = b.clip(clip, kids, ("toggle_on", "toggle_off", "true", "false"), x, y,
                  frames=lambda lb: frames[lb], anim=anim)
    # The option's own members, run when the game changes its value.
    for member, label in (("onIncOption", "true"), ("onDecOption", "false"),
                          ("onToggleOption", "true")):
        node.handlers.append(("", member, lambda f, lb=label: macros.goto_and_play(f, this_(f), lb)))
    return node


def menu_Options(b):
    kids = [b.title("Options", y=30)]
    for i, (name, text, setting, toggle) in enumerate(OPTIONS):
        kids.append(option_row(b, name, text, setting, toggle, 76, 64 + i * 38))
    kids.append(b.button("btn_back", 190, 260, 100, 32, "Back", seq(fs("SaveOptions"), fs("PopMenu"))))
    return b.menu("menu_Options", kids, panel=(40, 20, 400, 284))


CREDITS = ("Mirefall\n\nSample menus made with the project's own SWF writer.\n"
           "Type: Komatuna P.\n\nThanks for playing.")


def menu_About(b):
    kids = [b.title("About", y=34),
            b.text_clip("MENU_CREDITS", 90, 72, 300, CREDITS, look.BODY, look.TEXT, ALIGN_CENTER,
                        lines=8),
            b.button("btn_back", 190, 240, 100, 34, "Back", fs("PopMenu"),
                     labels=BUTTON_LABELS)]
    return b.menu("menu_About", kids, panel=(60, 24, 360, 272))


def arrow(b, w, h, left, color=look.TEXT):
    pts = [(w * 0.65, h * 0.25), (w * 0.35, h * 0.5), (w * 0.65, h * 0.75)] if left else \
          [(w * 0.35, h * 0.25), (w * 0.65, h * 0.5), (w * 0.35, h * 0.75)]
    return Node(b.polygon([(round(x), round(y)) for x, y in pts], color), key="arrow")


def menu_SelectClass(b):
    kids = backdrop(b) + [
        Node(b.disc(70, (40, 60, 80, 160)), x=170, y=90, key="dais"),
        Node(b.box(480, 260, (0, 0, 0, 0)), name="class_select", y=30),
        b.title("Choose your class", y=8),
        Node(b.box(330, 86, look.PANEL, look.PANEL_EDGE, 10, 2), x=75, y=186, key="info"),
        b.text_clip("class_title", 85, 192, 310, "Warrior", look.TITLE, look.GOLD, ALIGN_CENTER, True),
        b.text_clip("class_description", 85, 216, 310,
                    "Sword and shield. Stands in the front line and takes the blows.",
                    look.BODY, look.TEXT, ALIGN_CENTER, lines=3),
        b.button("btn_left", 14, 110, 48, 64, None, None, extra=[arrow(b, 48, 64, True)]),
        b.button("btn_right", 418, 110, 48, 64, None, None, extra=[arrow(b, 48, 64, False)]),
        b.button("btn_back", 14, 280, 110, 32, "Back", fs("PopMenu")),
        b.button("btn_MENU_SELECT", 356, 280, 110, 32, "Choose", fs("PushMenu", "menu_EnterName")),
    ]
    return b.menu("menu_SelectClass", kids)


NAME_FIELD = "menu_EnterName.btn_character_name.text"
KEY_ROWS = ("QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM")


def name_known(f):
    """A field the game has not written yet reads as undefined: it starts empty."""
    field = root(NAME_FIELD)
    macros.if_(f, Binary("==", Member(field, "text"), macros.Const(UNDEFINED)),
               lambda f: macros.set_member(f, field, "text", ""))


def confirm_name(f):
    name_known(f)
    macros.fscommand(f, "SetPlayerName", Member(root(NAME_FIELD), "text"))
    macros.fscommand(f, "SetDifficulty", "NORMAL")
    macros.fscommand(f, "StartGame")


def type_key(letter):
    def body(f):
        field = root(NAME_FIELD)
        name_known(f)
        macros.if_(f, Binary("<", MBLength(Member(field, "text")), 8),
                   lambda f: macros.set_member(f, field, "text", concat(Member(field, "text"), letter)))
    return body


def delete_key(f):
    field = root(NAME_FIELD)
    name_known(f)
    macros.if_(f, Binary(">", MBLength(Member(field, "text")), 0),
               lambda f: macros.set_member(f, field, "text",
                                           MBHead(Member(field, "text"),
                                                  Binary("-", MBLength(Member(field, "text")), 1))))


def menu_EnterName(b):
    keys = []
    for r, row in enumerate(KEY_ROWS):
        x0 = 240 - len(row) * 21
        for i, k in enumerate(row):
            keys.append(b.button("btn_KEY_" + k, x0 + i * 42, r * 42, 38, 36, k, type_key(k)))
    keys.append(b.button("btn_KEY_DEL", 240 + 7 * 21 + 4, 84, 72, 36, "Del", delete_key))
    # The game sends the Enter key to its last frame when the screen takes the focus: that
    # frame is its "activated" look, the key that finishes the name.
    enter_labels = tuple(lb for lb in BUTTON_LABELS if lb != "activated") + ("activated",)
    keys.append(b.button("btn_EnterNameEnter", 330, 132, 120, 34, "Enter", confirm_name, labels=enter_labels))
    upper = Node(b.sprite(keys), "UpperCase")
    keyboard = Node(b.sprite([upper]), "KeyBoard", 0, 104)
    kids = backdrop(b, moon=False) + [
        b.title("Name your hero", y=12),
        b.button("btn_character_name", 120, 48, 240, 40, "", confirm_name, px=look.TITLE),
        keyboard,
        b.button("btn_back", 30, 236, 110, 34, "Back", fs("SwitchMenu", "menu_SelectClass")),
    ]
    return b.menu("menu_EnterName", kids)


def menu_Loading(b):
    blink = b.text(480, 24, look.TITLE, "Tap to continue", look.GOLD, ALIGN_CENTER, True)
    kids = backdrop(b) + [
        big_title(b, "Loading", 240, 60, px=30),
        b.text_clip("loading", 70, 120, 340, "Hint: tap an enemy to attack it; hold the spell button "
                    "to call your faery.", look.BODY, look.TEXT, ALIGN_CENTER, lines=3,
                    back=(12, 18, 36, 180)),
        b.bar("loading_anim", 90, 226, 300, 12, look.GOLD),
        Node(b.sprite([Node(blink)]), "continue_text", 0, 252),
        b.button("btn_EndLoading", 0, 0, 480, 320, None, fs("EndLoading"), clear=True),
    ]
    return b.menu("menu_Loading", kids)


def menu_StringLoading(b):
    kids = [b.spinner("anim_loading_circle", 226, 120, 14, turns=2),
            b.text_clip("loading", 140, 166, 200, "Preparing texts", look.BODY, look.TEXT,
                        ALIGN_CENTER)]
    return b.menu("menu_StringLoading", kids, panel=(130, 100, 220, 100))


def dimmer(b):
    return Node(b.box(480, 320, (0, 0, 0, 150)), key="dim")


def menu_Ingame(b):
    # The character menu is a game state of its own that opens only over the running level:
    # the display's portrait button opens it, not this menu.
    items = [("btn_MENU_RESUME", "Resume", fs("PopMenu")),
             ("btn_MENU_OPTIONS", "Options", fs("PushMenu", "menu_Options")),
             ("btn_MENU_QUIT", "Main menu", fs("GoToMainMenu"))]
    kids = [dimmer(b), Node(b.box(220, 212, look.PANEL, look.PANEL_EDGE, 10, 2), x=130, y=30,
                            key="box"), b.title("Paused", y=42)]
    for i, (name, text, body) in enumerate(items):
        kids.append(b.button(name, 150, 86 + i * 48, 180, 38, text, body))
    return b.menu("menu_Ingame", kids)


def menu_Cheats(b):
    kids = [b.title("Cheats", y=40),
            option_row(b, "AllLevels", "All levels", "Off", True, 96, 90),
            b.button("btn_CHEAT_WORLDMAP", 140, 150, 200, 36, "World map", fs("LoadWorldMap")),
            b.button("btn_back", 190, 240, 100, 32, "Back", fs("PopMenu"))]
    return b.menu("menu_Cheats", kids, panel=(60, 30, 360, 260))


DIALOG_STYLES = [(20, 28, 54, 235), (46, 28, 40, 235), (20, 44, 40, 235)]


def dialog_box(b):
    """The DialogBox clip: one frame per style (the box's tint), the box that scrolls in and
    whose hide ends the step, a portrait with one frame per speaker."""
    boxes = [b.box(468, 106, c, look.PANEL_EDGE, 10, 2) for c in DIALOG_STYLES]
    panel = b.sprite([Node(boxes[0], key="tint")],
                     [(0, 1), (1, 1), (2, 1)],
                     anim=lambda si, k, n: {"tint": {"char": boxes[si]}})
    offsets = {"scroll": [40, 24, 10, 3, 0], "hide": [8, 24, 48, 80]}

    def box_anim(label, k, n):
        dy = offsets[label][k]
        a = 1.0 - dy / 100.0
        return {"face": {"dy": dy, "cx": alpha(a)}}

    def box_last(label, a):
        if label == "hide":
            macros.fscommand(a, "StopDialog")
    box = Node(b.sprite([Node(panel, key="face")], [("scroll", 5), ("hide", 4)], box_anim,
                        last_script=box_last), "dialogBox", 6, 208)
    faces = [(190, 150, 110), (120, 170, 210), (200, 120, 170), (130, 190, 120)]
    portraits = [b.disc(30, c, look.PANEL_EDGE) for c in faces]
    avatar = Node(b.sprite([Node(portraits[0], key="p")], [(i, 1) for i in range(len(faces))],
                           anim=lambda si, k, n: {"p": {"char": portraits[si]}}), "avatar", 18, 160)
    kids = [box, avatar,
            b.text_clip("title", 86, 214, 300, "Elder Maren", look.TITLE, look.GOLD, bold=True),
            b.text_clip("dialog", 86, 238, 320, "The mire rises each night. Find the lantern "
                        "before the water reaches the village.", look.BODY, look.TEXT, lines=3),
            b.button("btn_next", 420, 272, 44, 32, None, None, extra=[arrow(b, 44, 32, False)])]
    sp = b.sprite(kids, [(0, 1), (1, 1), (2, 1)])
    return Node(sp, "DialogBox")


def flush_marker(b):
    return b.flush_marker()


def movie0():
    m = Movie(480, 320, 25, 8, background=look.SKY_TOP)
    b = Builder(m)
    # The pause menu lies below the options it opens, so that they show over it.
    menus = [menu_bg(b), menu_splash(b), menu_language(b), menu_MainMenu(b), menu_Ingame(b), menu_Options(b),
             menu_About(b), menu_SelectClass(b), menu_EnterName(b), menu_Loading(b),
             menu_StringLoading(b), menu_Cheats(b)]
    menus += sheets.character_screens(b, skill_icons)
    menus.append(sheets.world_map_overlay(b))
    menus += [dialog_box(b), flush_marker(b)]
    for i, node in enumerate(menus):
        m.place(node.char, i + 1, **node.place_kw())
    m.show_frame()
    return m


# ----------------------------------------------------------------------------------------
# Movie 1: the second menu movie
# ----------------------------------------------------------------------------------------

def confirm_box(b, name, yes_commands):
    """A confirmation box; its message is the text of the symbol in _root.confirm_msg, and
    _root.confirm_one_button hides the No button."""
    def on_push(f):
        macros.fscommand(f, "GetString2", root("confirm_msg"))
        macros.set_member(f, Member(this_(f), "confirm_text"), "text", root("retval"))
        macros.set_member(f, Member(this_(f), "btn_MENU_NO"), "_visible", Not(root("confirm_one_button")))
    kids = [dimmer(b),
            b.text_clip("confirm_text", 130, 110, 220, "Are you sure?", look.BUTTON, look.TEXT,
                        ALIGN_CENTER, lines=2),
            b.button("btn_MENU_YES", 130, 178, 100, 34, "Yes", yes_commands),
            b.button("btn_MENU_NO", 250, 178, 100, 34, "No", fs("PopMenu"))]
    node = b.menu(name, kids, panel=(110, 90, 260, 140), on_push=on_push)
    return node


def movie1():
    m = Movie(480, 320, 25, 8, background=look.SKY_TOP)
    b = Builder(m)
    menus = [sheets.world_map(b)] + sheets.merchant_screens(b) + [confirm_box(b, "menu_confirm", fs("PopMenu")), flush_marker(b)]
    for i, node in enumerate(menus):
        m.place(node.char, i + 1, **node.place_kw())
    m.show_frame()
    return m


# ----------------------------------------------------------------------------------------
# Movie 2: the in-game display
# ----------------------------------------------------------------------------------------

INTERACT = ["Chest", "Item", "Lever", "Character", "Attack"]
FAERIES = ["Ember", "Frost", "Gale", "Shade"]


def round_button(b, name, x, y, d, text=None, on_release=None, on_press=None, extra=(),
                 labels=BUTTON_LABELS, px=look.BUTTON):
    node = b.button(name, x, y, d, d, text, on_release, px=px, extra=extra, labels=labels,
                    radius=d // 2)
    if on_press is not None:
        node.handlers.append(("", "onPress", on_press))
    return node


def bars(b):
    return Node(b.sprite([
        Node(b.box(138, 40, (10, 14, 30, 170), look.PANEL_EDGE, 6), x=-6, y=-4, key="frame"),
        b.bar("bar_hp", 0, 0, 124, 9, look.HP),
        b.bar("bar_mp", 0, 14, 124, 9, look.MP),
        b.bar("bar_xp", 0, 28, 124, 4, look.XP)]), "player", 52, 12)


CLASS_COLOURS = {"warrior": (176, 84, 60), "mage": (84, 96, 196), "rogue": (70, 150, 96)}


def skill_icons(b, name, x, y, d):
    """One frame per skill picture: the class's colour and the skill's number; "blank" is an
    empty socket."""
    frames = SKILL_IMAGES
    colours = [(40, 46, 64)] + [CLASS_COLOURS[f.split("_")[1]] for f in frames[1:]]
    marks = [""] + [str(int(f[5:7])) for f in frames[1:]]
    return b.icons(name, frames, d, d, x, y, colors=colours, marks=marks)


def hud_layout(b, name, sliding, left_handed):
    def X(x, w=0):
        return 480 - x - w if left_handed else x

    def info_panel(clip, title, wide, with_level, bar):
        kids = [Node(b.box(wide, 36 if bar else 24, (10, 14, 30, 190), look.PANEL_EDGE, 6), key="bk")]
        kids.append(b.text_clip(clip + "_name", 6, 2, wide - 40, title, look.BODY, look.TEXT))
        if with_level:
            kids.append(b.text_clip(clip + "_level", wide - 34, 2, 28, "7", look.BODY, look.GOLD,
                                    ALIGN_RIGHT, field="value"))
        if bar:
            kids.append(b.bar("bar_hp", 6, 22, wide - 12, 7, look.HP))
        return kids

    def target_panel(clip, title, x, wide, with_level, bar):
        """A target panel: empty on frame 0, where the game sends it while there is no such
        target, and drawn from its label "show" on, where the game stops it."""
        kids = info_panel(clip, title, wide, with_level, bar)

        def anim(label, k, n):
            return {c.key: {"cx": OPAQUE if label == "show" else HIDDEN} for c in kids}
        return Node(b.sprite(kids, [(None, 1), ("show", 2)], anim), clip, x, 6)

    right = [
        round_button(b, "btn_attack", X(396, 72), 232, 72, None, fs("HUDattack"),
                     extra=[Node(b.polygon([(20, 52), (52, 20), (56, 24), (24, 56)], look.TEXT),
                                 key="blade")]),
        round_button(b, "btn_interact", X(412, 44), 166, 44, None, fs("HUDinteract"),
                     extra=[b.icons("btimg", INTERACT, 28, 28, 8, 8)],
                     labels=BUTTON_LABELS + ("Show",)),
        round_button(b, "btn_spell", X(270, 46), 264, 46, None, fs("HUDspellRelease"),
                     on_press=fs("HUDspell"), extra=[b.icons("btimg", FAERIES, 28, 28, 9, 9)]),
        round_button(b, "btn_potion", X(440, 36), 116, 36, None, fs("HUDpotion"),
                     extra=[Node(b.disc(9, (200, 60, 90)), x=9, y=8, key="flask"),
                            b.text_clip("cnt", 20, 20, 14, "3", look.BODY, look.TEXT, field="value")],
                     labels=BUTTON_LABELS + ("highlight",)),
    ]
    if sliding:
        skills = [round_button(b, "btn_skill1", X(326, 52), 240, 52, None, fs("HUDskillRelease", 0),
                               on_press=fs("HUDskill", 0), extra=[skill_icons(b, "btimg", 10, 10, 32)]),
                  Node(b.sprite([skill_icons(b, "btimg", 0, 0, 26)]), "skill2", X(384, 26), 196),
                  Node(b.sprite([skill_icons(b, "btimg", 0, 0, 26)]), "skill3", X(296, 26), 214),
                  b.clip("list", [Node(b.box(60, 6, look.PLATE_EDGE, None, 3), key="rail")],
                         ("scroll_left", "scroll_right"), X(322, 60), 298, frames=4,
                         anim=lambda lb, k, n: {"rail": {"dx": (k - 2) * 3 * (1 if lb == "scroll_right" else -1)}})]
    else:
        skills = [round_button(b, "btn_skill%d" % (i + 1), X(x, 44), y, 44, None,
                               fs("HUDskillRelease", i), on_press=fs("HUDskill", i),
                               extra=[skill_icons(b, "btimg", 8, 8, 28)])
                  for i, (x, y) in enumerate([(330, 256), (340, 204), (362, 154)])]

    # The music strip keeps its order (previous, play, next) in both hands: it moves whole.
    sdx = X(282, 196 - 36) - 282
    music = [
        b.clip("itunes_controls", [Node(b.box(160, 30, (10, 14, 30, 190), look.PANEL_EDGE, 6), key="bk")],
               ("idle", "show", "hide"), X(282, 196 - 36), 40, frames=lambda lb: {"idle": 1, "show": 3, "hide": 3}[lb],
               anim=lambda lb, k, n: {"bk": {"cx": alpha({"idle": 0.6, "show": (k + 1) / 3.0,
                                                            "hide": 1 - (k + 1) / 3.0}[lb])}}),
        b.button("btn_previous", 286 + sdx, 43, 26, 24, "\u25c0", None, px=look.BODY),
        b.button("btn_play", 316 + sdx, 43, 26, 24, "\u25b6", None, px=look.BODY),
        b.button("btn_stop", 316 + sdx, 43, 26, 24, "\u25a0", None, px=look.BODY),
        b.button("btn_next", 346 + sdx, 43, 26, 24, "\u25b6|", None, px=look.BODY),
        Node(b.box(26, 24, (30, 30, 40, 170)), "disable_previous", 286 + sdx, 43, cx=alpha(0.0)),
        Node(b.box(26, 24, (30, 30, 40, 170)), "disable_next", 346 + sdx, 43, cx=alpha(0.0)),
        b.button("btn_playlist", 376 + sdx, 43, 30, 24, "\u2261", fs("PushMenu", "menu_playlist"), px=look.BODY),
        b.text_clip("song_title", 286 + sdx, 72, 150, "", look.BODY, look.TEXT_DIM),
        b.button("btn_itunes", X(444, 30), 40, 30, 30, "\u266a", None),
    ]
    kids = [
        b.button("btn_charactermenu", X(8, 38), 8, 38, 38, None, fs("PushState", "menu_CharacterMenu"),
                 extra=[b.icons("btimg", ["idle", "levelup"], 26, 26, 6, 6,
                                colors=[(44, 70, 96), (200, 150, 50)], marks=["", "+"]),
                        Node(b.disc(5, look.TEXT), x=14, y=9, key="head"),
                        Node(b.polygon([(11, 30), (13, 21), (25, 21), (27, 30)], look.TEXT), key="body")]),
        bars(b) if not left_handed else Node(bars(b).char, "player", 480 - 52 - 124, 12),
        b.button("btn_pause", X(436, 36), 8, 36, 28, "II", fs("PushState", "menu_Ingame")),
        target_panel("enemy", "Bog wight", X(200, 150), 150, True, True),
        target_panel("boss", "The Drowned King", X(190, 200), 200, False, True),
        target_panel("npc", "Ferryman", X(210, 120), 120, False, False),
        b.clip("itemname_text", [Node(b.text(220, 20, look.BODY, "", look.TEXT,
                                             ALIGN_CENTER), "infotext")],
               ("scroll",), 130, 120, frames=12,
               anim=lambda lb, k, n: {"infotext": {"dy": max(0, 8 - 2 * k),
                                                   "cx": alpha(min(1.0, (k + 1) / 4.0) if k < 9
                                                               else (12 - k) / 4.0)}}),
        b.clip("Level_up", [Node(b.box(160, 34, (60, 40, 10, 200), look.GOLD, 8, 2), key="bk"),
                            Node(b.text(160, 24, look.TITLE, "Level up!", look.GOLD, ALIGN_CENTER, True),
                                 "text", 0, 6)],
               ("show",), 160, 146, frames=8,
               anim=lambda lb, k, n: {"bk": {"cx": alpha(min(1.0, (k + 1) / 3.0) if k < 7 else 0.0)},
                                      "text": {"dy": 6 - k // 2, "cx": alpha(1.0 if k < 7 else 0.0)}}),
        # The pad's ring and knob are clips: the game moves the knob and reads both bounds.
        Node(b.sprite([Node(b.disc(46, (60, 90, 120, 90), look.PLATE_EDGE), key="ring")]), "btn_dpad_limits",
             X(16, 92), 206),
        Node(b.sprite([Node(b.disc(22, (112, 184, 188, 200), look.TEXT), key="knob")]), "btn_dpad",
             X(40, 44), 230),
    ] + right + skills + music
    return b.menu(name, kids)


def combat_anim(b, name, symbol, text, color, rise=30, frames=16, drift=0):
    field = DefineEditText(Rect(0, twips(120), 0, twips(30)), font=symbol, height=twips(20),
                           text=text, color=color, align=ALIGN_CENTER, use_outlines=True)
    b.m.define(field)
    inner = name[5:] + "_text"

    def anim(label, k, n):
        t = k / float(n - 1)
        return {inner: {"dy": -rise * t, "dx": drift * t, "cx": alpha(1.0 if t < 0.6 else (1 - t) / 0.4)}}
    return Node(b.sprite([Node(field, inner, -60, -15)], [(None, frames)], anim), name, 240, 160)


SCT = [("anim_sct_normaldamage", "123", (255, 255, 255), 0),
       ("anim_sct_normaldamageleft", "123", (255, 255, 255), -30),
       ("anim_sct_normaldamageright", "123", (255, 255, 255), 30),
       ("anim_sct_crit", "456!", (255, 200, 60), 0),
       ("anim_sct_critleft", "456!", (255, 200, 60), -30),
       ("anim_sct_critright", "456!", (255, 200, 60), 30),
       ("anim_sct_block", "Block", (170, 200, 255), 0),
       ("anim_sct_stun", "Stun", (220, 170, 255), 0),
       ("anim_sct_dot", "-5", (140, 230, 120), 0),
       ("anim_sct_xp", "+20 XP", (236, 192, 96), 0),
       ("anim_reward_xp", "+50 XP", (236, 192, 96), 0),
       ("anim_reward_gold", "+12 Gold", (250, 220, 120), 0)]


def menu_playlist(b):
    kids = [b.title("Music", y=40)]
    for i, text in enumerate(["All songs", "Playlist 1", "Playlist 2", "Playlist 3"]):
        kids.append(b.button("btn_playlist%02d" % (i + 1), 150, 76 + i * 40, 180, 34, text, None))
    kids += [b.button("btn_up", 342, 76, 36, 34, "\u25b2", None),
             b.button("btn_down", 342, 196, 36, 34, "\u25bc", None),
             b.button("btn_back", 190, 248, 100, 32, "Back", fs("PopMenu"))]
    return b.menu("menu_playlist", kids, panel=(120, 30, 280, 262))


def menu_skipcutscene(b):
    skip = b.button("btn_MENU_SKIP", 386, 276, 84, 34, "Skip", fs("SkipScript"),
                    labels=("idle", "pressed", "released"))
    return b.menu("menu_skipcutscene", [skip])


def menu_counters(b):
    kids = [Node(b.text(200, 60, look.BODY, "fps 25\ndraws 0", look.TEXT, multiline=True), "counters", 8, 250),
            Node(b.text(200, 18, look.BODY, "", look.TEXT_DIM), "object_name", 8, 300)]
    return b.menu("menu_counters", kids)


def movie2():
    m = Movie(480, 320, 25, 8, background=(0, 0, 0))
    b = Builder(m)
    digits = "0123456789 :/%()!.+-" + "BlockStunXPGold"
    symbol = m.define(face().font("Symbol", digits, version=3))
    m.define(DefineFontAlignZones(symbol))
    nodes = [hud_layout(b, "menu_HUD_0", True, False), hud_layout(b, "menu_HUD_1", True, True),
             hud_layout(b, "menu_HUD_2", False, False), hud_layout(b, "menu_HUD_3", False, True)]
    nodes += [combat_anim(b, n, symbol, t, c, drift=d) for n, t, c, d in SCT]
    nodes += [confirm_box(b, "menu_hud_confirm", fs("PopMenu")), menu_playlist(b),
              menu_skipcutscene(b), menu_counters(b), flush_marker(b)]
    for i, node in enumerate(nodes):
        m.place(node.char, i + 1, **node.place_kw())
    m.show_frame()
    return m


def build():
    """{file: movie bytes}"""
    return {FILES[0]: movie0().bytes(), FILES[1]: movie1().bytes(), FILES[2]: movie2().bytes()}
