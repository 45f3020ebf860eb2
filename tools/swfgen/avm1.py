"""AVM1 assembler: action records with labels and branch fix-up, a constant pool, push-type
selection, DefineFunction and DefineFunction2 with register allocation.

An `Asm` is one action block (a DoAction body or a function body). `encode()` returns the
bytes of a whole DoAction body (ending with the end action) and fills `listing`, the
records written, each as (offset in the block, action code, arguments): None for actions
without payload; a list of (push type, value) for Push; the target offset for If and Jump;
the pool strings for ConstantPool; (name, parameters, body size) for DefineFunction;
(name, ((register, parameter), ...), register count, (flags, flags2), body size) for
DefineFunction2; the decoded fields for the other actions with a payload.
"""
import math
import struct

# Actions without a payload.
SIMPLE = {
    "next_frame": 0x04, "prev_frame": 0x05, "play": 0x06, "stop": 0x07,
    "toggle_quality": 0x08, "stop_sounds": 0x09,
    "add": 0x0A, "subtract": 0x0B, "multiply": 0x0C, "divide": 0x0D, "equals": 0x0E,
    "less": 0x0F, "and_": 0x10, "or_": 0x11, "not_": 0x12, "string_equals": 0x13,
    "string_length": 0x14, "string_extract": 0x15, "pop": 0x17, "to_integer": 0x18,
    "get_variable": 0x1C, "set_variable": 0x1D, "set_target2": 0x20, "string_add": 0x21,
    "get_property": 0x22, "set_property": 0x23, "trace": 0x26, "string_less": 0x29,
    "random_number": 0x30, "mb_string_length": 0x31, "char_to_ascii": 0x32,
    "ascii_to_char": 0x33, "get_time": 0x34, "mb_string_extract": 0x35,
    "delete": 0x3A, "delete2": 0x3B, "define_local": 0x3C, "call_function": 0x3D,
    "return_": 0x3E, "modulo": 0x3F, "new_object": 0x40, "define_local2": 0x41,
    "init_array": 0x42, "init_object": 0x43, "type_of": 0x44, "target_path": 0x45,
    "add2": 0x47, "less2": 0x48, "equals2": 0x49, "to_number": 0x4A, "to_string": 0x4B,
    "push_duplicate": 0x4C, "stack_swap": 0x4D, "get_member": 0x4E, "set_member": 0x4F,
    "increment": 0x50, "decrement": 0x51, "call_method": 0x52,
    "bit_and": 0x60, "bit_or": 0x61, "bit_xor": 0x62, "bit_lshift": 0x63,
    "bit_rshift": 0x64, "bit_urshift": 0x65, "strict_equals": 0x66, "greater": 0x67,
    "string_greater": 0x68,
}

GOTO_FRAME, GET_URL, STORE_REGISTER, CONSTANT_POOL = 0x81, 0x83, 0x87, 0x88
SET_TARGET, GOTO_LABEL, DEFINE_FUNCTION2 = 0x8B, 0x8C, 0x8E
PUSH, JUMP, GET_URL2, DEFINE_FUNCTION, IF, CALL, GOTO_FRAME2 = (
    0x96, 0x99, 0x9A, 0x9B, 0x9D, 0x9E, 0x9F)

# Push value types.
T_STRING, T_FLOAT, T_NULL, T_UNDEFINED, T_REGISTER, T_BOOLEAN = 0, 1, 2, 3, 4, 5
T_DOUBLE, T_INTEGER, T_CONSTANT8, T_CONSTANT16 = 6, 7, 8, 9

# GetProperty / SetProperty indices.
PROPERTIES = {
    "_x": 0, "_y": 1, "_xscale": 2, "_yscale": 3, "_currentframe": 4, "_totalframes": 5,
    "_alpha": 6, "_visible": 7, "_width": 8, "_height": 9, "_rotation": 10, "_target": 11,
    "_framesloaded": 12, "_name": 13,
}


class _Undefined:
    def __repr__(self):
        return "UNDEFINED"


UNDEFINED = _Undefined()


class Register:
    def __init__(self, n):
        if not 0 <= n <= 255:
            raise ValueError("register number out of range")
        self.n = n

    def __eq__(self, other):
        return isinstance(other, Register) and other.n == self.n

    def __hash__(self):
        return hash(("reg", self.n))

    def __repr__(self):
        return "r%d" % self.n


class Float32:
    """Forces the single-precision push type."""

    def __init__(self, v):
        self.v = float(v)


def double_bytes(v):
    """AVM1 stores a pushed double as two little-endian 32-bit halves, high half first."""
    b = struct.pack("<d", v)
    return b[4:] + b[:4]


def push_type(value):
    """The push type chosen for a Python value (before the constant pool is applied)."""
    if isinstance(value, str):
        return T_STRING
    if isinstance(value, bool):
        return T_BOOLEAN
    if value is None:
        return T_NULL
    if value is UNDEFINED:
        return T_UNDEFINED
    if isinstance(value, Register):
        return T_REGISTER
    if isinstance(value, Float32):
        return T_FLOAT
    if isinstance(value, int):
        if -2**31 <= value < 2**31:
            return T_INTEGER
        return T_DOUBLE
    if isinstance(value, float):
        # Whole numbers in the 32-bit range take the shorter integer type; -0.0 keeps
        # its sign only as a double.
        if (math.isfinite(value) and value == int(value) and -2**31 <= value < 2**31
                and not (value == 0 and math.copysign(1, value) < 0)):
            return T_INTEGER
        return T_DOUBLE
    raise TypeError("cannot push %r" % (value,))


class _Pool:
    """The block's constant pool: strings in first-use order, as long as the pool record
    stays within its 16-bit length."""

    def __init__(self):
        self.strings = []
        self.index = {}
        self.size = 2

    def add(self, s):
        if s in self.index:
            return
        n = len(s.encode("utf-8")) + 1
        if self.size + n > 0xFFFF or len(self.strings) == 0xFFFF:
            return
        self.index[s] = len(self.strings)
        self.strings.append(s)
        self.size += n


class Asm:
    """One block of actions. Create a top-level block with `Asm(pool=True)` to push strings
    through a constant pool; function bodies share the pool of the block they sit in."""

    def __init__(self, pool=False):
        self.items = []
        self.use_pool = pool
        self.labels = set()
        self.listing = []

    # Building
    def label(self, name):
        if name in self.labels:
            raise ValueError("label %r defined twice" % name)
        self.labels.add(name)
        self.items.append(("label", name))
        return self

    def op(self, code, payload=b"", args=None):
        """One action; `args` is what the listing shows for its payload."""
        if code < 0x80 and payload:
            raise ValueError("action 0x%02X takes no payload" % code)
        if len(payload) > 0xFFFF:
            raise ValueError("action payload longer than 65535 bytes")
        self.items.append(("op", code, bytes(payload), args))
        return self

    def push(self, *values):
        for v in values:
            push_type(v)
        self.items.append(("push", list(values)))
        return self

    def jump(self, label):
        self.items.append(("branch", JUMP, label))
        return self

    def if_(self, label):
        """Pops a value; branches when it is true."""
        self.items.append(("branch", IF, label))
        return self

    def goto_frame(self, frame):
        return self.op(GOTO_FRAME, struct.pack("<H", frame), frame)

    def get_url(self, url, target=""):
        return self.op(GET_URL, _cstr(url) + _cstr(target), (url, target))

    def store_register(self, n):
        n = n.n if isinstance(n, Register) else n
        return self.op(STORE_REGISTER, struct.pack("<B", n), n)

    def set_target(self, name):
        return self.op(SET_TARGET, _cstr(name), name)

    def goto_label(self, name):
        return self.op(GOTO_LABEL, _cstr(name), name)

    def get_url2(self, send_vars=0, load_target=False, load_variables=False):
        flags = (send_vars << 6) | (load_target << 1) | load_variables
        return self.op(GET_URL2, bytes([flags]), (send_vars, int(load_target), int(load_variables)))

    def goto_frame2(self, play, scene_bias=None):
        flags = (2 if scene_bias is not None else 0) | (1 if play else 0)
        extra = struct.pack("<H", scene_bias) if scene_bias is not None else b""
        return self.op(GOTO_FRAME2, bytes([flags]) + extra, (int(bool(play)), scene_bias))

    def call(self):
        return self.op(CALL)

    def define_function(self, name, params, body):
        self.items.append(("func", name, list(params), body))
        return self

    def define_function2(self, name, body):
        if not isinstance(body, Function2):
            raise TypeError("define_function2 takes a Function2 body")
        self.items.append(("func2", name, body))
        return self

    # Encoding
    def _strings(self, out):
        for it in self.items:
            if it[0] == "push":
                out.extend(v for v in it[1] if isinstance(v, str))
            elif it[0] in ("func", "func2"):
                it[-1]._strings(out)

    def _push_payload(self, values, pool):
        out = bytearray()
        for v in values:
            t = push_type(v)
            if t == T_STRING and pool is not None and v in pool.index:
                i = pool.index[v]
                out += bytes([T_CONSTANT8, i]) if i < 256 else struct.pack("<BH", T_CONSTANT16, i)
            elif t == T_STRING:
                out += bytes([T_STRING]) + _cstr(v)
            elif t == T_FLOAT:
                out += bytes([T_FLOAT]) + struct.pack("<f", v.v)
            elif t in (T_NULL, T_UNDEFINED):
                out += bytes([t])
            elif t == T_REGISTER:
                out += bytes([T_REGISTER, v.n])
            elif t == T_BOOLEAN:
                out += bytes([T_BOOLEAN, 1 if v else 0])
            elif t == T_INTEGER:
                out += bytes([T_INTEGER]) + struct.pack("<i", int(v))
            else:
                out += bytes([T_DOUBLE]) + double_bytes(float(v))
        return bytes(out)

    def _listing_push(self, values, pool):
        out = []
        for v in values:
            t = push_type(v)
            if t == T_STRING and pool is not None and v in pool.index:
                i = pool.index[v]
                out.append((T_CONSTANT8 if i < 256 else T_CONSTANT16, i))
            elif t == T_FLOAT:
                out.append((t, struct.unpack("<f", struct.pack("<f", v.v))[0]))
            elif t in (T_NULL, T_UNDEFINED):
                out.append((t, None))
            elif t == T_REGISTER:
                out.append((t, v.n))
            elif t == T_BOOLEAN:
                out.append((t, 1 if v else 0))
            elif t == T_INTEGER:
                out.append((t, int(v)))
            else:
                out.append((t, v if t == T_STRING else float(v)))
        return out

    def _records(self, pool, base):
        """Action records of this block as (offset, code, payload, listing entry); branch
        payloads are resolved after layout."""
        recs = []
        labels = {}
        pos = base
        pending = []
        for it in self.items:
            kind = it[0]
            if kind == "label":
                labels[it[1]] = pos
                continue
            if kind == "op":
                _, code, payload, args = it
                recs.append([pos, code, payload, args])
                pos += 1 if code < 0x80 else 3 + len(payload)
            elif kind == "push":
                # A push record holds at most 65535 payload bytes: split long value lists.
                values = it[1]
                start = 0
                while start < len(values):
                    end = start
                    size = 0
                    while end < len(values):
                        n = len(self._push_payload([values[end]], pool))
                        if size + n > 0xFFFF:
                            break
                        size += n
                        end += 1
                    if end == start:
                        raise ValueError("a pushed value is longer than a push record")
                    part = values[start:end]
                    payload = self._push_payload(part, pool)
                    recs.append([pos, PUSH, payload, self._listing_push(part, pool)])
                    pos += 3 + len(payload)
                    start = end
            elif kind == "branch":
                _, code, label = it
                rec = [pos, code, None, None]
                recs.append(rec)
                pending.append((rec, label))
                pos += 5
            elif kind == "func":
                _, name, params, body = it
                head = (_cstr(name) + struct.pack("<H", len(params))
                        + b"".join(_cstr(p) for p in params))
                inner, end = body._records(pool, pos + 3 + len(head) + 2)
                size = end - (pos + 3 + len(head) + 2)
                if size > 0xFFFF:
                    raise ValueError("function body longer than 65535 bytes")
                payload = head + struct.pack("<H", size)
                recs.append([pos, DEFINE_FUNCTION, payload, (name, tuple(params), size)])
                recs += inner
                pos = end
            elif kind == "func2":
                _, name, body = it
                head = body.header(name)
                inner, end = body._records(pool, pos + 3 + len(head) + 2)
                size = end - (pos + 3 + len(head) + 2)
                if size > 0xFFFF:
                    raise ValueError("function body longer than 65535 bytes")
                payload = head + struct.pack("<H", size)
                recs.append([pos, DEFINE_FUNCTION2, payload, (name,) + body.describe() + (size,)])
                recs += inner
                pos = end
        labels.setdefault(None, pos)   # a branch to None goes to the end of the block
        for rec, label in pending:
            if label not in labels:
                raise ValueError("branch to unknown label %r" % label)
            offset = labels[label] - (rec[0] + 5)
            if not -0x8000 <= offset <= 0x7FFF:
                raise ValueError("branch to %r is out of 16-bit range" % label)
            rec[2] = struct.pack("<h", offset)
            rec[3] = labels[label]
        return recs, pos

    def encode(self):
        pool = None
        head = []
        if self.use_pool:
            strings = []
            self._strings(strings)
            pool = _Pool()
            for s in strings:
                pool.add(s)
            if pool.strings:
                payload = struct.pack("<H", len(pool.strings)) + b"".join(
                    _cstr(s) for s in pool.strings)
                head = [[0, CONSTANT_POOL, payload, list(pool.strings)]]
        base = sum(_size(r) for r in head)
        recs, _ = self._records(pool, base)
        recs = head + recs
        self.listing = [(r[0], r[1], r[3]) for r in recs]
        out = bytearray()
        for r in recs:
            out.append(r[1])
            if r[1] >= 0x80:
                out += struct.pack("<H", len(r[2])) + r[2]
        out.append(0)
        return bytes(out)


def _size(rec):
    return 1 if rec[1] < 0x80 else 3 + len(rec[2])


def _cstr(s):
    data = s.encode("utf-8")
    if b"\0" in data:
        raise ValueError("string holds a NUL byte")
    return data + b"\0"


def _add_simple_methods():
    for name, code in SIMPLE.items():
        def method(self, _code=code):
            return self.op(_code)
        method.__name__ = name
        setattr(Asm, name, method)


_add_simple_methods()

# DefineFunction2 preload order: each preloaded value takes the next register from 1. _global
# comes before _parent, as the independent player fills them.
PRELOADS = ("this", "arguments", "super", "_root", "_global", "_parent")


class Function2(Asm):
    """A DefineFunction2 body. Preloaded values take registers 1, 2, ... in the fixed order
    this, arguments, super, _root, _global, _parent; then each parameter gets the next
    register; `local(name)` allocates further registers."""

    def __init__(self, params=(), preload=(), suppress=()):
        Asm.__init__(self, pool=False)
        for p in preload:
            if p not in PRELOADS:
                raise ValueError("unknown preload %r" % p)
        for s in suppress:
            if s not in ("this", "arguments", "super"):
                raise ValueError("unknown suppress flag %r" % s)
            if s in preload:
                raise ValueError("%r is both preloaded and suppressed" % s)
        self.preload = tuple(p for p in PRELOADS if p in preload)
        self.suppress = tuple(suppress)
        self.regs = {}
        for p in self.preload:
            self.regs[p] = Register(len(self.regs) + 1)
        self.params = []
        for p in params:
            r = self._alloc(p)
            self.params.append((r.n, p))

    def _alloc(self, name):
        if name in self.regs:
            raise ValueError("register name %r used twice" % name)
        n = len(self.regs) + 1
        if n > 255:
            raise ValueError("out of registers")
        self.regs[name] = Register(n)
        return self.regs[name]

    def reg(self, name):
        return self.regs[name]

    def local(self, name):
        return self._alloc(name)

    def register_count(self):
        return len(self.regs) + 1

    def flags(self):
        bit = {"_parent": 7, "_root": 6, "super": 4, "arguments": 2, "this": 0}
        sup = {"super": 5, "arguments": 3, "this": 1}
        f = 0
        for p in self.preload:
            if p in bit:
                f |= 1 << bit[p]
        for s in self.suppress:
            f |= 1 << sup[s]
        return f, 1 if "_global" in self.preload else 0

    def header(self, name):
        f1, f2 = self.flags()
        out = _cstr(name) + struct.pack("<HBBB", len(self.params), self.register_count(), f1, f2)
        for n, p in self.params:
            out += struct.pack("<B", n) + _cstr(p)
        return out

    def describe(self):
        return (tuple(self.params), self.register_count(), self.flags())
