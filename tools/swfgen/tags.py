"""SWF tags, timelines and the movie container.

Definitions get their character ids from the movie in creation order, and every tag
writes only its own fields, so a movie built twice is the same bytes.
"""
import struct
import zlib

from .bits import BitWriter, twips
from .records import Rect, write_color, write_filter_list

END, SHOW_FRAME, DEFINE_SHAPE, REMOVE_OBJECT, SET_BACKGROUND_COLOR = 0, 1, 2, 5, 9
DEFINE_TEXT, DO_ACTION = 11, 12
DEFINE_BITS_LOSSLESS, DEFINE_SHAPE2, PLACE_OBJECT2, REMOVE_OBJECT2 = 20, 22, 26, 28
DEFINE_SHAPE3, DEFINE_TEXT2, DEFINE_BITS_LOSSLESS2, DEFINE_EDIT_TEXT = 32, 33, 36, 37
DEFINE_SPRITE, FRAME_LABEL, DEFINE_FONT2, EXPORT_ASSETS, DO_INIT_ACTION = 39, 43, 48, 56, 59
PLACE_OBJECT3, DEFINE_FONT_ALIGN_ZONES, DEFINE_FONT3 = 70, 73, 75
NATIVE_IMAGE = 200

# Bitmap tags are always written with the long header, as players expect.
_LONG_HEADER = {DEFINE_BITS_LOSSLESS, DEFINE_BITS_LOSSLESS2, NATIVE_IMAGE}

BLEND_MODES = {
    "normal": 1, "layer": 2, "multiply": 3, "screen": 4, "lighten": 5, "darken": 6,
    "difference": 7, "add": 8, "subtract": 9, "invert": 10, "alpha": 11, "erase": 12,
    "overlay": 13, "hardlight": 14,
}


def tag_bytes(code, body):
    if len(body) >= 0x3F or code in _LONG_HEADER:
        if len(body) > 0xFFFFFFFF:
            raise ValueError("tag body too long")
        return struct.pack("<HI", (code << 6) | 0x3F, len(body)) + body
    return struct.pack("<H", (code << 6) | len(body)) + body


class Tag:
    code = None

    def body(self):
        raise NotImplementedError

    def bytes(self):
        return tag_bytes(self.code, self.body())


class RawTag(Tag):
    def __init__(self, code, body):
        self.code = code
        self._body = bytes(body)

    def body(self):
        return self._body


class ShowFrame(Tag):
    code = SHOW_FRAME

    def body(self):
        return b""


class SetBackgroundColor(Tag):
    code = SET_BACKGROUND_COLOR

    def __init__(self, color):
        self.color = tuple(color[:3])

    def body(self):
        w = BitWriter()
        write_color(w, self.color, False)
        return w.bytes()


class FrameLabel(Tag):
    code = FRAME_LABEL

    def __init__(self, name):
        self.name = name

    def body(self):
        return BitWriter().string(self.name).bytes()


def _assemble(code):
    """Bytes and listing of an assembler block, or raw bytes without a listing."""
    if hasattr(code, "encode"):
        data = code.encode()
        return data, code.listing
    return bytes(code), None


class DoAction(Tag):
    code = DO_ACTION

    def __init__(self, code):
        self.actions, self.listing = _assemble(code)

    def body(self):
        return self.actions


class DoInitAction(Tag):
    code = DO_INIT_ACTION

    def __init__(self, sprite_id, code):
        self.sprite_id = sprite_id
        self.actions, self.listing = _assemble(code)

    def body(self):
        return struct.pack("<H", self.sprite_id) + self.actions


class RemoveObject(Tag):
    code = REMOVE_OBJECT

    def __init__(self, character_id, depth):
        self.character_id, self.depth = character_id, depth

    def body(self):
        return struct.pack("<HH", self.character_id, self.depth)


class RemoveObject2(Tag):
    code = REMOVE_OBJECT2

    def __init__(self, depth):
        self.depth = depth

    def body(self):
        return struct.pack("<H", self.depth)


class ExportAssets(Tag):
    code = EXPORT_ASSETS

    def __init__(self, exports):
        self.exports = list(exports)   # (character id, name)

    def body(self):
        w = BitWriter().u16(len(self.exports))
        for cid, name in self.exports:
            w.u16(cid).string(name)
        return w.bytes()


class PlaceObject(Tag):
    """PlaceObject2, or PlaceObject3 when filters, a blend mode or `version=3` ask for it.
    `move` marks a change to the clip already at the depth."""

    def __init__(self, depth, character_id=None, matrix=None, cxform=None, ratio=None,
                 name=None, clip_depth=None, filters=None, blend=None, move=False,
                 version=None):
        self.depth = depth
        self.character_id = character_id
        self.matrix = matrix
        self.cxform = cxform
        self.ratio = ratio
        self.name = name
        self.clip_depth = clip_depth
        self.filters = filters
        self.blend = BLEND_MODES.get(blend, blend)
        self.move = move
        needs3 = filters is not None or blend is not None
        self.version = version or (3 if needs3 else 2)
        self.code = PLACE_OBJECT3 if self.version == 3 else PLACE_OBJECT2

    def body(self):
        w = BitWriter()
        w.ub(1, 0).ub(1, self.clip_depth is not None).ub(1, self.name is not None)
        w.ub(1, self.ratio is not None).ub(1, self.cxform is not None)
        w.ub(1, self.matrix is not None).ub(1, self.character_id is not None).ub(1, self.move)
        if self.version == 3:
            w.ub(5, 0).ub(1, 0).ub(1, self.blend is not None).ub(1, self.filters is not None)
        w.u16(self.depth)
        if self.character_id is not None:
            w.u16(self.character_id)
        if self.matrix is not None:
            self.matrix.write(w)
        if self.cxform is not None:
            self.cxform.write(w)
        if self.ratio is not None:
            w.u16(self.ratio)
        if self.name is not None:
            w.string(self.name)
        if self.clip_depth is not None:
            w.u16(self.clip_depth)
        if self.version == 3:
            if self.filters is not None:
                write_filter_list(w, self.filters)
            if self.blend is not None:
                w.u8(self.blend)
        return w.bytes()


class Timeline:
    """Control tags of the root or of a sprite, frame by frame."""

    def __init__(self):
        self.control = []
        self.frame_count = 0
        self.labels = {}          # label -> frame number, counted from 0

    def place(self, character, depth, **kw):
        cid = character if isinstance(character, int) or character is None else character.id
        tag = PlaceObject(depth, cid, **kw)
        self.control.append(tag)
        return tag

    def move(self, depth, **kw):
        tag = PlaceObject(depth, None, move=True, **kw)
        self.control.append(tag)
        return tag

    def replace(self, character, depth, **kw):
        tag = PlaceObject(depth, character.id, move=True, **kw)
        self.control.append(tag)
        return tag

    def remove(self, depth, character=None):
        self.control.append(RemoveObject2(depth) if character is None
                            else RemoveObject(character.id, depth))

    def label(self, name):
        if name in self.labels:
            raise ValueError("label %r used twice in one timeline" % name)
        self.labels[name] = self.frame_count
        self.control.append(FrameLabel(name))

    def action(self, code):
        """A frame script: an assembler block or raw action bytes."""
        tag = DoAction(code)
        self.control.append(tag)
        return tag

    def show_frame(self, count=1):
        for _ in range(count):
            self.control.append(ShowFrame())
            self.frame_count += 1


class Definition(Tag):
    """A tag that defines a character; `id` is given by Movie.define."""
    id = None

    def bytes(self):
        if self.id is None:
            raise ValueError("a definition gets its character id from Movie.define first")
        return Tag.bytes(self)


class DefineShape(Definition):
    def __init__(self, shape, version=3):
        self.shape = shape
        self.version = version
        self.code = {1: DEFINE_SHAPE, 2: DEFINE_SHAPE2, 3: DEFINE_SHAPE3}[version]

    def body(self):
        w = BitWriter().u16(self.id)
        self.shape.bounds().write(w)
        self.shape.write_with_style(w, self.version)
        return w.bytes()


class DefineSprite(Definition, Timeline):
    code = DEFINE_SPRITE

    def __init__(self):
        Timeline.__init__(self)

    def body(self):
        w = BitWriter().u16(self.id).u16(self.frame_count)
        for t in self.control:
            if isinstance(t, Definition):
                raise ValueError("a sprite cannot hold definitions")
            w.raw(t.bytes())
        w.raw(tag_bytes(END, b""))
        return w.bytes()


class Movie(Timeline):
    """The root timeline plus the definitions, in the order they were added."""

    def __init__(self, width=480, height=320, fps=25, version=8, background=(0, 0, 0),
                 compressed=False):
        Timeline.__init__(self)
        self.width, self.height, self.fps = width, height, fps
        self.version = version
        self.compressed = compressed
        self.next_id = 1
        self.control.append(SetBackgroundColor(background))
        self.exports = []

    def define(self, definition):
        definition.id = self.next_id
        self.next_id += 1
        self.control.append(definition)
        return definition

    def export(self, definition, name):
        self.exports.append((definition.id, name))
        self.control.append(ExportAssets([(definition.id, name)]))

    def body(self):
        w = BitWriter()
        Rect(0, twips(self.width), 0, twips(self.height)).write(w)
        # The frame rate is 8.8 fixed point.
        w.u16(int(round(self.fps * 256))).u16(self.frame_count)
        for t in self.control:
            w.raw(t.bytes())
        w.raw(tag_bytes(END, b""))
        return w.bytes()

    def bytes(self):
        body = self.body()
        length = 8 + len(body)
        if self.compressed:
            return b"CWS" + struct.pack("<BI", self.version, length) + zlib.compress(body, 9)
        return b"FWS" + struct.pack("<BI", self.version, length) + body
