"""A small expression and statement layer over the assembler, for menu scripts.

Expressions push one value: constants, variables, members, `_root` members, string
concatenation, comparisons, function and method calls. Statements emit whole actions:
fscommand, setting variables, members and texts, goto-and-play, conditionals on
`_root.retval`, and handlers on named clips. It is not a compiler: every construct maps to
a fixed action sequence.
"""
import itertools


from .avm1 import Function2

_label_ids = itertools.count()


def _fresh(prefix):
    return "%s%d" % (prefix, next(_label_ids))


class Expr:
    def emit(self, a):
        raise NotImplementedError


def expr(v):
    """A Python value becomes a constant; expressions stay as they are."""
    return v if isinstance(v, Expr) else Const(v)


class Const(Expr):
    def __init__(self, value):
        self.value = value

    def emit(self, a):
        a.push(self.value)


class Var(Expr):
    def __init__(self, name):
        self.name = name

    def emit(self, a):
        a.push(self.name)
        a.get_variable()


class Reg(Expr):
    def __init__(self, register):
        self.register = register

    def emit(self, a):
        a.push(self.register)


class Member(Expr):
    def __init__(self, obj, name):
        self.obj, self.name = expr(obj), name

    def emit(self, a):
        self.obj.emit(a)
        expr(self.name).emit(a)
        a.get_member()


def path(dotted, start=None):
    """`_root.menu_About.btn_back` as a chain of member reads from a variable."""
    parts = dotted.split(".")
    e = start if start is not None else Var(parts[0])
    for p in (parts if start is not None else parts[1:]):
        e = Member(e, p)
    return e


def root(name):
    return path("_root." + name)


THIS = Var("this")
RETVAL = root("retval")


class Binary(Expr):
    OPS = {"+": "add2", "-": "subtract", "*": "multiply", "/": "divide", "%": "modulo",
           "==": "equals2", "===": "strict_equals", "<": "less2", ">": "greater",
           "concat": "string_add", "&&": "and_", "||": "or_"}

    def __init__(self, op, a, b):
        if op not in self.OPS:
            raise ValueError("unknown operator %r" % op)
        self.op, self.a, self.b = op, expr(a), expr(b)

    def emit(self, a):
        self.a.emit(a)
        self.b.emit(a)
        getattr(a, self.OPS[self.op])()


def concat(*parts):
    e = expr(parts[0])
    for p in parts[1:]:
        e = Binary("concat", e, p)
    return e


class Not(Expr):
    def __init__(self, e):
        self.e = expr(e)

    def emit(self, a):
        self.e.emit(a)
        a.not_()


class CallMethod(Expr):
    def __init__(self, obj, name, *args):
        self.obj, self.name, self.args = expr(obj), name, [expr(x) for x in args]

    def emit(self, a):
        for x in reversed(self.args):
            x.emit(a)
        a.push(len(self.args))
        self.obj.emit(a)
        a.push(self.name)
        a.call_method()


class CallFunction(Expr):
    def __init__(self, name, *args):
        self.name, self.args = name, [expr(x) for x in args]

    def emit(self, a):
        for x in reversed(self.args):
            x.emit(a)
        a.push(len(self.args), self.name)
        a.call_function()


# Statements: each takes the block to emit into first.

def evaluate(a, e):
    """An expression whose value is not needed (a call for its effect)."""
    expr(e).emit(a)
    a.pop()


def set_var(a, name, value):
    a.push(name)
    expr(value).emit(a)
    a.set_variable()


def set_member(a, obj, name, value):
    expr(obj).emit(a)
    a.push(name)
    expr(value).emit(a)
    a.set_member()


def set_text(a, field, value, html=False):
    """Sets the text of an edit-text field given as an expression or a dotted path."""
    field = path(field) if isinstance(field, str) else field
    set_member(a, field, "htmlText" if html else "text", value)


def fscommand(a, command, arg=""):
    """GetURL "FSCommand:<command>" with a constant argument, GetURL2 with a computed
    one. The game answers synchronously into _root.retval."""
    if isinstance(arg, Expr):
        a.push("FSCommand:" + command)
        arg.emit(a)
        a.get_url2(0)
    else:
        a.get_url("FSCommand:" + command, str(arg))


def goto_and_play(a, clip, label):
    evaluate(a, CallMethod(path(clip) if isinstance(clip, str) else clip, "gotoAndPlay", label))


def goto_and_stop(a, clip, label):
    evaluate(a, CallMethod(path(clip) if isinstance(clip, str) else clip, "gotoAndStop", label))


def trace(a, value):
    expr(value).emit(a)
    a.trace()


def if_(a, cond, then, otherwise=None):
    """`then` and `otherwise` are functions emitting into the block."""
    else_label, end_label = _fresh("else"), _fresh("endif")
    Not(cond).emit(a)
    a.if_(else_label)
    then(a)
    if otherwise is not None:
        a.jump(end_label)
    a.label(else_label)
    if otherwise is not None:
        otherwise(a)
        a.label(end_label)


def if_retval(a, value, then, otherwise=None):
    """Branches on _root.retval == value (the answer of the last fscommand)."""
    if_(a, Binary("==", RETVAL, value), then, otherwise)


def while_(a, cond, body):
    top, end = _fresh("loop"), _fresh("endloop")
    a.label(top)
    Not(cond).emit(a)
    a.if_(end)
    body(a)
    a.jump(top)
    a.label(end)


def function(body, params=(), preload=("this", "_root")):
    """A DefineFunction2 body with `this` and `_root` in registers; `body(f)` fills it."""
    f = Function2(params, preload=preload, suppress=("super", "arguments"))
    body(f)
    return f


def on(a, clip, event, body):
    """clip.<event> = function () { body }: pushes the clip, the event name, an anonymous
    function, then SetMember."""
    clip = path(clip) if isinstance(clip, str) else clip
    clip.emit(a)
    a.push(event)
    a.define_function2("", function(body))
    a.set_member()


def define(a, name, body, params=()):
    """A named function on the timeline (function name(params) { body })."""
    a.define_function2(name, function(body, params))
