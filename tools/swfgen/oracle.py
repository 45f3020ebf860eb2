"""Reading movies back with yaswfp (Debian's independent SWF parser), and comparing what it
decodes with the writer's model.

yaswfp 0.9.3 needs four small corrections, made here in a subclass and nowhere else:
its filter-list reader builds the list but returns nothing; its Push reader has no entry
for type 3 (undefined); it reads the signed fields of a RECT as unsigned and drops their
bit count; and it does not tell where an action record starts, which resolving branch
targets needs. Other signed bit fields it reads as unsigned (matrices, colour transforms)
keep their bit counts and are sign-extended by `signed`.
"""
import io
import struct

from yaswfp import swfparser
from yaswfp.helpers import BitConsumer, unpack_ui8

from . import avm1


class Parser(swfparser.SWFParser):
    def _get_struct_rect(self):
        bc = BitConsumer(self._src)
        n = bc.u_get(5)
        return tuple(signed(bc.u_get(n), n) for _ in range(4))

    def _get_struct_filterlist(self):
        start = self._src.tell()
        count = unpack_ui8(self._src)
        self._src.seek(start)
        obj = swfparser._make_object("FilterList")
        obj.NumberOfFilters = count
        obj.Filter = []
        kinds = [("DropShadowFilter", self._get_struct_dropshadowfilter),
                 ("BlurFilter", self._get_struct_blurfilter),
                 ("GlowFilter", self._get_struct_glowfilter),
                 ("BevelFilter", self._get_struct_bevelfilter),
                 ("GradientGlowFilter", self._get_struct_gradientglowfilter),
                 ("ConvolutionFilter", self._get_struct_convolutionfilter),
                 ("ColorMatrixFilter", self._get_struct_colormatrixfilter),
                 ("GradientBevelFilter", self._get_struct_gradientbevelfilter)]
        unpack_ui8(self._src)
        for _ in range(count):
            f = swfparser._make_object("Filter")
            f.FilterId = unpack_ui8(self._src)
            name, read = kinds[f.FilterId]
            setattr(f, name, read())
            obj.Filter.append(f)
        return obj

    def _generic_action_parser(self):
        # Record offsets are kept relative to the start of the action block.
        saved = getattr(self, "_block_start", None)
        self._block_start = self._src.tell()
        try:
            return swfparser.SWFParser._generic_action_parser(self)
        finally:
            self._block_start = saved

    def _handle_actionpush(self, length):
        start = self._src.tell()
        end = start + length
        while self._src.tell() < end:
            kind = unpack_ui8(self._src)
            if kind == avm1.T_UNDEFINED:
                obj = swfparser._make_object("ActionPush")
                obj.Type = kind
                obj.Undefined = None
            else:
                self._src.seek(-1, io.SEEK_CUR)
                sub = swfparser.SWFParser._handle_actionpush(self, 1)
                obj = next(sub)
            obj._record = (start - 3 - self._block_start, length)
            yield obj

    def _tagged(self, name, length):
        start = self._src.tell() - 3 - self._block_start
        for obj in getattr(swfparser.SWFParser, name)(self, length):
            obj._record = (start, length)
            yield obj

    def _handle_actionconstantpool(self, n):
        return self._tagged("_handle_actionconstantpool", n)

    def _handle_actiongeturl(self, n):
        return self._tagged("_handle_actiongeturl", n)

    def _handle_actiondefinefunction(self, n):
        return self._tagged("_handle_actiondefinefunction", n)

    def _handle_actiondefinefunction2(self, n):
        return self._tagged("_handle_actiondefinefunction2", n)

    def _handle_actionif(self, n):
        return self._tagged("_handle_actionif", n)


def parse(data):
    return Parser(io.BytesIO(data))


def parse_actions(code_bytes):
    """Action records of a raw action block (DoInitAction bodies come back raw)."""
    p = Parser.__new__(Parser)
    p._src = io.BytesIO(code_bytes)
    p._version = 8
    return p._generic_action_parser()


_CODES = {name: code for code, name in swfparser.ACTION_NAMES.items()}


def _double(v):
    """yaswfp reads a pushed double as a plain little-endian double; swap the halves."""
    b = struct.pack("<d", v)
    return struct.unpack("<d", b[4:] + b[:4])[0]


_PUSH_FIELDS = {0: "String", 1: "Float", 2: "Null", 3: "Undefined", 4: "RegisterNumber",
                5: "Boolean", 6: "Double", 7: "Integer", 8: "Constant8", 9: "Constant16"}


def _push_value(obj):
    v = getattr(obj, _PUSH_FIELDS[obj.Type])
    if obj.Type == 6:
        return _double(v)
    if obj.Type == 7:
        return struct.unpack("<i", struct.pack("<I", v))[0]
    return v


def action_listing(actions):
    """yaswfp's actions as (offset, code, arguments), in the assembler's listing form."""
    out = []
    pos = 0
    i = 0
    while i < len(actions):
        a = actions[i]
        kind = type(a).__name__
        if kind == "UnknownAction":
            code = _CODES[a.name]
            raw = a.raw_payload
            out.append((pos, code, _raw_args(code, raw)))
            pos += 3 + len(raw)
            i += 1
            continue
        code = _CODES[a.name]
        rec = getattr(a, "_record", None)
        if rec is None:
            out.append((pos, code, None))
            pos += 1
            i += 1
            continue
        start, length = rec
        if start != pos:
            raise ValueError("action offsets disagree: %d against %d" % (start, pos))
        group = []
        while i < len(actions) and getattr(actions[i], "_record", None) == rec:
            group.append(actions[i])
            i += 1
        if code == avm1.PUSH:
            args = [(g.Type, _push_value(g)) for g in group]
        elif code == avm1.CONSTANT_POOL:
            args = list(a.ConstantPool)
        elif code == avm1.GET_URL:
            args = (a.UrlString, a.TargetString)
        elif code == avm1.IF:
            args = pos + 5 + a.BranchOffset
        elif code == avm1.DEFINE_FUNCTION:
            params = tuple(getattr(a, "param%d" % k) for k in range(1, a.NumParams + 1))
            args = (a.FunctionName, params, a.CodeSize)
        elif code == avm1.DEFINE_FUNCTION2:
            f1 = (a.PreloadParentFlag << 7 | a.PreloadRootFlag << 6 | a.SupressSuperFlag << 5
                  | a.PreloadSuperFlag << 4 | a.SupressArgumentsFlag << 3
                  | a.PreloadArgumentsFlag << 2 | a.SupressThisFlag << 1 | a.PreloadThisFlag)
            params = tuple((p.Register, p.ParamName) for p in a.Parameters)
            args = (a.FunctionName, params, a.RegisterCount, (f1, a.PreloadGlobalFlag),
                    a.CodeSize)
        else:
            raise ValueError("unexpected action %s" % a.name)
        out.append((pos, code, args))
        pos += 3 + length
    return out


def _cstrings(raw, n):
    parts = raw.split(b"\0")
    return tuple(p.decode("utf-8") for p in parts[:n])


def _raw_args(code, raw):
    """Payloads yaswfp leaves raw, decoded by their published layout."""
    if code == avm1.JUMP:
        return None if len(raw) != 2 else struct.unpack("<h", raw)[0]
    if code == avm1.GOTO_FRAME:
        return struct.unpack("<H", raw)[0]
    if code == avm1.STORE_REGISTER:
        return raw[0]
    if code in (avm1.SET_TARGET, avm1.GOTO_LABEL):
        return _cstrings(raw, 1)[0]
    if code == avm1.GET_URL2:
        return (raw[0] >> 6, (raw[0] >> 1) & 1, raw[0] & 1)
    if code == avm1.GOTO_FRAME2:
        bias = struct.unpack("<H", raw[1:3])[0] if raw[0] & 2 else None
        return (raw[0] & 1, bias)
    if code == avm1.CALL:
        return None
    return raw


def resolve_jumps(listing):
    """Jump offsets in a listing made by action_listing become absolute targets."""
    return [(pos, code, pos + 5 + args if code == avm1.JUMP else args)
            for pos, code, args in listing]


def decode_block(actions):
    return resolve_jumps(action_listing(actions))


def signed(value, nbits):
    """A yaswfp unsigned bit field as the signed value it holds (None counts as 0)."""
    if value is None or not nbits:
        return 0
    return value - (1 << nbits) if value & (1 << (nbits - 1)) else value


def matrix_values(m):
    """(scale or None, rotate or None, translate) of a yaswfp matrix."""
    scale = rotate = None
    if m.HasScale:
        scale = (signed(m.ScaleX, m.NScaleBits), signed(m.ScaleY, m.NScaleBits))
    if m.HasRotate:
        rotate = (signed(m.RotateSkew0, m.NRotateBits), signed(m.RotateSkew1, m.NRotateBits))
    n = m.NTranslateBits
    return scale, rotate, (signed(m.TranslateX, n), signed(m.TranslateY, n))


def cxform_values(c):
    n = c.NBits
    mult = add = None
    if c.HasMultTerms:
        mult = tuple(signed(getattr(c, k + "MultTerm"), n) for k in ("Red", "Green", "Blue", "Alpha"))
    if c.HasAddTerms:
        add = tuple(signed(getattr(c, k + "AddTerm"), n) for k in ("Red", "Green", "Blue", "Alpha"))
    return mult, add


