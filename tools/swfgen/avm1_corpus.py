"""The AVM1 conformance corpus: small movies whose scripts trace what they compute, so an
independent player's trace log and the kit's can be compared line by line.

    /usr/bin/python3 -m swfgen.avm1_corpus OUTPUT_FOLDER

writes NAME.swf for every movie and "avm1_index.json" (names and descriptions). Every movie
finishes its scripts within its first frames and stops, so the number of frames a player runs
past that does not change the log. The last line of every movie is "END".
"""
import json
import os
import sys

from . import macros
from .avm1 import UNDEFINED, Asm, Float32, Function2, Register
from .bits import twips
from .components import Kit
from .fonts import FontFace
from .macros import THIS, Binary, CallFunction, CallMethod, Member, Var, concat, path
from .records import Matrix, Rect
from .tags import DefineSprite, DoInitAction, Movie
from .text import DefineEditText, DefineText, layout_run

MOVIES = []


def movie(description):
    def register(fn):
        MOVIES.append((fn.__name__, description, fn))
        return fn
    return register


def trace_label(a, label):
    """Pushes a label for the next traced value: the line reads "label value"."""
    a.push(label + " ")


def traced(a, label, emit):
    """trace(label + " " + value) where emit(a) pushes the value."""
    a.push(label + " ")
    emit(a)
    a.add2()
    a.trace()


def end(a):
    a.push("END")
    a.trace()


# Values of every type, pushed by code: (name, pusher).
def _nan(a):
    a.push(0, 0)
    a.divide()


def _inf(a):
    a.push(1, 0)
    a.divide()


def _obj(a):
    a.push(0)
    a.init_object()


def _arr(a):
    a.push(2, 1, 2)
    a.init_array()


def _clip(a):
    a.push("_root")
    a.get_variable()


VALUES = [
    ("undefined", lambda a: a.push(UNDEFINED)),
    ("null", lambda a: a.push(None)),
    ("true", lambda a: a.push(True)),
    ("false", lambda a: a.push(False)),
    ("0", lambda a: a.push(0)),
    ("1", lambda a: a.push(1)),
    ("-1.5", lambda a: a.push(-1.5)),
    ("NaN", _nan),
    ("Infinity", _inf),
    ("''", lambda a: a.push("")),
    ("'0'", lambda a: a.push("0")),
    ("'1'", lambda a: a.push("1")),
    ("'abc'", lambda a: a.push("abc")),
    ("'ABC'", lambda a: a.push("ABC")),
    ("' 12'", lambda a: a.push(" 12")),
    ("'0x1A'", lambda a: a.push("0x1A")),
    ("'1e2'", lambda a: a.push("1e2")),
    ("'true'", lambda a: a.push("true")),
    ("obj", _obj),
    ("arr", _arr),
    ("clip", _clip),
]


def base_movie():
    m = Movie()
    k = Kit(m)
    m.place(k.rect(480, 320, (32, 32, 48)), 1)
    return m, k


def one_frame(a):
    m, _ = base_movie()
    a.stop()
    m.action(a)
    m.show_frame()
    return m


@movie("Conversions: ToNumber, ToString, ToInteger, Boolean and typeof of every type")
def avm1_conversions():
    a = Asm(pool=True)
    for name, push in VALUES:
        traced(a, "num " + name, lambda b: (push(b), b.to_number()))
        traced(a, "str " + name, lambda b: (push(b), b.to_string()))
        traced(a, "int " + name, lambda b: (push(b), b.to_integer()))
        traced(a, "bool " + name, lambda b: (push(b), b.not_(), b.not_()))
        traced(a, "type " + name, lambda b: (push(b), b.type_of()))
    end(a)
    return one_frame(a)


@movie("Number formatting: fractions, exponents, the 15-digit limit, negative zero, "
       "pushes of every numeric type")
def avm1_numbers():
    a = Asm(pool=True)
    numbers = [0.1, 1 / 3, 2 / 3, 1e21, 1e-7, 123456789012345680000.0, -0.0, 2.0 ** 53,
               1.5e-300, 0.0001, 0.00001, 1e15, 1e14 + 0.5, 123.456, -2.5, 4294967296.0,
               2 ** 31 - 1, -2 ** 31, Float32(0.1), Float32(3.5), 1e308 * 10, 255]
    for i, n in enumerate(numbers):
        traced(a, "n%d" % i, lambda b, n=n: b.push(n))
    for label, x, y, op in (("add", 0.1, 0.2, "add2"), ("sub", 5, 7.5, "subtract"),
                            ("mul", 1e200, 1e200, "multiply"), ("div", -1, 0, "divide"),
                            ("div0", 0, 0, "divide"), ("mod", 7.5, 2, "modulo"),
                            ("modneg", -7, 3, "modulo"), ("mod0", 5, 0, "modulo"),
                            ("oldadd", "2", "3", "add"), ("oldsub", "a", 1, "subtract")):
        traced(a, label, lambda b, x=x, y=y, op=op: (b.push(x, y), getattr(b, op)()))
    for label, x in (("inc", 1.5), ("incs", "4"), ("dec", "x"), ("decu", UNDEFINED)):
        traced(a, label, lambda b, x=x, label=label: (
            b.push(x), b.increment() if label.startswith("inc") else b.decrement()))
    for label, x, y, op in (("and", 12, 10, "bit_and"), ("or", 12, 3, "bit_or"),
                            ("xor", -1, 5, "bit_xor"), ("shl", 1, 33, "bit_lshift"),
                            ("shr", -16, 2, "bit_rshift"), ("ushr", -16, 28, "bit_urshift"),
                            ("and_big", 4294967297.0, 3, "bit_and"), ("or_nan", "x", 1, "bit_or")):
        traced(a, label, lambda b, x=x, y=y, op=op: (b.push(x, y), getattr(b, op)()))
    end(a)
    return one_frame(a)


@movie("Equality and order tables: Equals2, StrictEquals, Less2, Greater and Add2 across "
       "every pair of value types")
def avm1_equality():
    a = Asm(pool=True)
    names = [n for n, _ in VALUES]
    for i, (na, pa) in enumerate(VALUES):
        for j, (nb, pb) in enumerate(VALUES):
            # One line per pair: ==, ===, <, > results joined by spaces.
            a.push("%s %s " % (na, nb))
            pa(a)
            pb(a)
            a.equals2()
            a.add2()
            a.push(" ")
            a.add2()
            pa(a)
            pb(a)
            a.strict_equals()
            a.add2()
            a.push(" ")
            a.add2()
            pa(a)
            pb(a)
            a.less2()
            a.add2()
            a.push(" ")
            a.add2()
            pa(a)
            pb(a)
            a.greater()
            a.add2()
            a.trace()
    del names
    for na, pa in VALUES:
        for nb, pb in VALUES[:13]:
            a.push("add %s %s " % (na, nb))
            pa(a)
            pb(a)
            a.add2()
            a.add2()
            a.trace()
    # The SWF 4 forms compare as numbers and strings.
    for x, y in ((1, "1"), ("a", "b"), ("10", "9"), (UNDEFINED, 0)):
        traced(a, "eq4", lambda b, x=x, y=y: (b.push(x, y), b.equals()))
        traced(a, "lt4", lambda b, x=x, y=y: (b.push(x, y), b.less()))
        traced(a, "seq", lambda b, x=x, y=y: (b.push(x, y), b.string_equals()))
        traced(a, "slt", lambda b, x=x, y=y: (b.push(x, y), b.string_less()))
        traced(a, "sgt", lambda b, x=x, y=y: (b.push(x, y), b.string_greater()))
        traced(a, "and", lambda b, x=x, y=y: (b.push(x, y), b.and_()))
        traced(a, "or", lambda b, x=x, y=y: (b.push(x, y), b.or_()))
    end(a)
    return one_frame(a)


@movie("String actions: StringLength, StringExtract with edge indices, StringAdd, the "
       "multibyte forms on Japanese text, CharToAscii and AsciiToChar, String methods")
def avm1_strings():
    a = Asm(pool=True)
    texts = ["hello", "", "ひらがなカタカナ", "aあb"]
    for t in texts:
        traced(a, "len " + t, lambda b, t=t: (b.push(t), b.string_length()))
        traced(a, "mblen " + t, lambda b, t=t: (b.push(t), b.mb_string_length()))
        for i, n in ((1, 2), (0, 3), (-5, 2), (3, -1), (2, 100), (100, 2), (2, 0),
                     (1.7, 2.9), (2, 2 ** 31 + 5)):
            traced(a, "sub %s %s %s" % (t, i, n), lambda b, t=t, i=i, n=n: (
                b.push(t, i, n), b.string_extract()))
            traced(a, "mbsub %s %s %s" % (t, i, n), lambda b, t=t, i=i, n=n: (
                b.push(t, i, n), b.mb_string_extract()))
    for t in ("A", "あ", "", "zebra"):
        traced(a, "ord " + t, lambda b, t=t: (b.push(t), b.char_to_ascii()))
        traced(a, "mbord " + t, lambda b, t=t: (b.push(t), b.op(0x36)))
    for n in (65, 12354, 0, 97.9):
        traced(a, "chr %s" % n, lambda b, n=n: (b.push(n), b.ascii_to_char()))
        traced(a, "mbchr %s" % n, lambda b, n=n: (b.push(n), b.op(0x37)))
    traced(a, "cat", lambda b: (b.push("ab", 12), b.string_add()))
    traced(a, "catu", lambda b: (b.push(UNDEFINED, None), b.string_add()))
    for method, args in (("charAt", (1,)), ("charCodeAt", (0,)), ("substr", (1, 2)),
                         ("substring", (3, 1)), ("indexOf", ("l",)), ("toUpperCase", ()),
                         ("toLowerCase", ()), ("substr", (-3,))):
        macros.trace(a, concat(method + " ", CallMethod(macros.Const("Hello"), method, *args)))
    macros.trace(a, concat("length ", Member(macros.Const("かな"), "length")))
    end(a)
    return one_frame(a)


@movie("Variables and objects: SetVariable, GetVariable, DefineLocal, Delete, Delete2, "
       "InitObject, NewObject, members read case-insensitively, prototypes, addProperty")
def avm1_objects():
    a = Asm(pool=True)
    macros.set_var(a, "x", 5)
    macros.trace(a, concat("x ", Var("x")))
    macros.trace(a, concat("missing ", Var("nothing")))
    a.push("o", "alpha", 1, "beta", "two", 2)
    a.init_object()
    a.set_variable()
    macros.trace(a, concat("o.alpha ", Member(Var("o"), "alpha")))
    macros.trace(a, concat("o.beta ", Member(Var("o"), "beta")))
    macros.set_member(a, Var("o"), "gamma", Binary("+", Member(Var("o"), "alpha"), 10))
    macros.trace(a, concat("o.gamma ", Member(Var("o"), "gamma")))
    a.push("o")
    a.get_variable()
    a.push("alpha")
    a.delete()
    a.trace()
    macros.trace(a, concat("deleted ", Member(Var("o"), "alpha")))
    a.push("x")
    a.delete2()
    a.trace()
    macros.trace(a, concat("x after delete ", Var("x")))
    # Objects made with new from a function, with a method on the prototype.
    body = Asm()
    body.push("this")
    body.get_variable()
    body.push("size", "s")
    body.get_variable()
    body.set_member()
    a.define_function("Box", ["s"], body)
    area = Asm()
    area.push("this")
    area.get_variable()
    area.push("size")
    area.get_member()
    area.push_duplicate()
    area.multiply()
    area.return_()
    a.push("Box")
    a.get_variable()
    a.push("prototype")
    a.get_member()
    a.push("area")
    a.define_function("", [], area)
    a.set_member()
    a.push("b", 3, 1, "Box")
    a.new_object()
    a.set_variable()
    macros.trace(a, concat("box size ", Member(Var("b"), "size")))
    macros.trace(a, concat("box area ", CallMethod(Var("b"), "area")))
    a.push(0, "Object")
    a.new_object()
    a.type_of()
    a.trace()
    a.push("o2", 0, "Object")
    a.new_object()
    a.set_variable()
    macros.set_member(a, Var("o2"), "v", "set")
    macros.trace(a, concat("o2.v ", Member(Var("o2"), "v")))
    macros.trace(a, concat("o2 ", Var("o2")))
    macros.trace(a, concat("hasOwn ", CallMethod(Var("o2"), "hasOwnProperty", "v")))
    # A getter and a setter.
    getter = Asm()
    getter.push("got")
    getter.return_()
    setter = Asm()
    setter.push("lastSet", "v")
    setter.get_variable()
    setter.set_variable()
    a.define_function("getP", [], getter)
    a.define_function("setP", ["v"], setter)
    macros.evaluate(a, CallMethod(Var("o2"), "addProperty", "prop", Var("getP"), Var("setP")))
    macros.trace(a, concat("prop ", Member(Var("o2"), "prop")))
    macros.set_member(a, Var("o2"), "prop", 42)
    macros.trace(a, concat("lastSet ", Var("lastSet")))
    # DefineLocal at the top level makes a timeline variable.
    a.push("loc", "here")
    a.define_local()
    macros.trace(a, concat("loc ", Var("loc")))
    a.push("loc2")
    a.define_local2()
    macros.trace(a, concat("loc2 ", Var("loc2")))
    # Dotted variable paths through plain objects.
    a.push("nest", "inner", "deep", "value", 1)
    a.init_object()
    a.push(1)
    a.init_object()
    a.set_variable()
    macros.trace(a, concat("dotted read ", Var("nest.inner.deep")))
    macros.set_var(a, "nest.inner.deep", "changed")
    macros.trace(a, concat("dotted write ", Member(Member(Var("nest"), "inner"), "deep")))
    macros.trace(a, concat("dotted missing ", Var("nest.nothing.deep")))
    end(a)
    return one_frame(a)


@movie("Arrays: InitArray, length, index reads and writes past the end, push, pop, join, "
       "nested arrays, the Array constructor")
def avm1_arrays():
    a = Asm(pool=True)
    a.push("arr", 3, 2, 1, 3)
    a.init_array()
    a.set_variable()
    macros.trace(a, concat("arr ", Var("arr")))
    macros.trace(a, concat("length ", Member(Var("arr"), "length")))
    macros.trace(a, concat("arr[0] ", Member(Var("arr"), 0)))
    macros.trace(a, concat("arr[5] ", Member(Var("arr"), 5)))
    macros.set_member(a, Var("arr"), 5, "five")
    macros.trace(a, concat("after set ", Var("arr")))
    macros.trace(a, concat("length ", Member(Var("arr"), "length")))
    macros.trace(a, concat("push ", CallMethod(Var("arr"), "push", "x", "y")))
    macros.trace(a, concat("pop ", CallMethod(Var("arr"), "pop")))
    macros.trace(a, concat("join ", CallMethod(Var("arr"), "join", "-")))
    macros.set_member(a, Var("arr"), "length", 2)
    macros.trace(a, concat("cut ", Var("arr")))
    a.push("nested", "c", 1, "b", 2, "a", 2)
    a.init_array()
    a.push(2)
    a.init_array()
    a.set_variable()
    macros.trace(a, concat("nested ", Var("nested")))
    macros.trace(a, concat("nested[1][0] ", Member(Member(Var("nested"), 1), 0)))
    a.push("made", 3, 1, "Array")
    a.new_object()
    a.set_variable()
    macros.trace(a, concat("made length ", Member(Var("made"), "length")))
    a.push("made2", "q", "p", 2, "Array")
    a.new_object()
    a.set_variable()
    macros.trace(a, concat("made2 ", Var("made2")))
    macros.trace(a, concat("typeof ", CallFunction("String", Var("made2"))))
    end(a)
    return one_frame(a)


@movie("Functions: DefineFunction and DefineFunction2 with every preload, parameters in "
       "registers and as locals, recursion, arguments, closures over an enclosing function's "
       "locals, StoreRegister and the global registers, CallFunction, CallMethod, Return")
def avm1_functions():
    a = Asm(pool=True)
    # Global registers of the timeline.
    a.push(7)
    a.store_register(1)
    a.pop()
    traced(a, "reg1", lambda b: b.push(Register(1)))
    # Recursion through a DefineFunction2 with the parameter in a register.
    fact = Function2(["n"], preload=(), suppress=("this", "arguments", "super"))
    fact.push(fact.reg("n"), 1)
    fact.less2()
    fact.not_()
    fact.if_("more")
    fact.push(1)
    fact.return_()
    fact.label("more")
    fact.push(fact.reg("n"), 1)
    fact.subtract()
    fact.push(1, "fact")
    fact.call_function()
    fact.push(fact.reg("n"))
    fact.multiply()
    fact.return_()
    a.define_function2("fact", fact)
    macros.trace(a, concat("fact 10 ", CallFunction("fact", 10)))
    # Every preload.
    pre = Function2(["p"], preload=("this", "arguments", "super", "_root", "_parent", "_global"))
    for name in ("this", "arguments", "_root", "_parent", "_global"):
        pre.push(name + " ", pre.reg(name))
        pre.type_of()
        pre.add2()
        pre.trace()
    pre.push("arguments.length ", pre.reg("arguments"), "length")
    pre.get_member()
    pre.add2()
    pre.trace()
    pre.push("p ", pre.reg("p"))
    pre.add2()
    pre.trace()
    a.define_function2("pre", pre)
    macros.evaluate(a, CallFunction("pre", "first", "second"))
    # Parameters as locals (register 0) and arguments without preload.
    loc = Function2(["a"], preload=(), suppress=())
    loc.params = [(0, "a")]
    loc.push("a ")
    loc.push("a")
    loc.get_variable()
    loc.add2()
    loc.trace()
    loc.push("args ")
    loc.push("arguments")
    loc.get_variable()
    loc.add2()
    loc.trace()
    a.define_function2("loc", loc)
    macros.evaluate(a, CallFunction("loc", "x", "y", "z"))
    # A closure: the inner function reads and changes a local of the outer one.
    outer = Asm()
    outer.push("count", 0)
    outer.define_local()
    inner = Asm()
    inner.push("count")
    inner.push("count")
    inner.get_variable()
    inner.increment()
    inner.set_variable()
    inner.push("count")
    inner.get_variable()
    inner.return_()
    outer.define_function("", [], inner)
    outer.return_()
    a.define_function("counter", [], outer)
    a.push("c1", 0, "counter")
    a.call_function()
    a.set_variable()
    a.push("c2", 0, "counter")
    a.call_function()
    a.set_variable()
    for label, fn in (("c1", "c1"), ("c1", "c1"), ("c2", "c2"), ("c1", "c1")):
        macros.trace(a, concat(label + " ", CallFunction(fn)))
    macros.trace(a, concat("count outside ", Var("count")))
    # A DefineFunction (version 1) with this from a method call.
    meth = Asm()
    meth.push("this")
    meth.get_variable()
    meth.push("name")
    meth.get_member()
    meth.push("x")
    meth.get_variable()
    meth.add2()
    meth.return_()
    a.push("holder", "name", "H:", 1)
    a.init_object()
    a.set_variable()
    a.push("holder")
    a.get_variable()
    a.push("describe")
    a.define_function("", ["x"], meth)
    a.set_member()
    macros.trace(a, concat("method ", CallMethod(Var("holder"), "describe", 9)))
    macros.trace(a, concat("missing method ", CallMethod(Var("holder"), "nothing", 1)))
    # A function value called through CallMethod with an empty name.
    a.push(5, 1, "fact")
    a.get_variable()
    a.push(UNDEFINED)
    a.call_method()
    a.push("anon call ")
    a.stack_swap()
    a.add2()
    a.trace()
    macros.trace(a, concat("typeof fact ", CallFunction("String", Var("fact"))))
    # Functions see the timeline's variables.
    macros.set_var(a, "shared", "timeline")
    reader = Asm()
    reader.push("shared")
    reader.get_variable()
    reader.return_()
    a.define_function("reader", [], reader)
    macros.trace(a, concat("reader ", CallFunction("reader")))
    end(a)
    return one_frame(a)


@movie("Targets and clip properties: dotted and slash paths, _root, _parent, SetTarget, "
       "SetTarget2, TargetPath, GetProperty and SetProperty of every property, named "
       "children as members, MovieClip methods")
def avm1_targets():
    m, k = base_movie()
    inner = DefineSprite()
    inner.place(k.rect(40, 20, (200, 0, 0)), 1)
    inner.show_frame()
    inner = m.define(inner)
    outer = DefineSprite()
    outer.place(k.rect(100, 50, (0, 200, 0)), 1)
    outer.place(inner, 2, name="inner", matrix=Matrix.move(twips(10), twips(5)))
    for f in range(3):
        b = Asm()
        b.stop()
        outer.action(b)
        outer.show_frame()
    outer = m.define(outer)
    m.place(outer, 2, name="outer", matrix=Matrix.move(twips(50), twips(60)))
    a = Asm(pool=True)
    macros.set_var(a, "_root.outer.inner.v", "deep")
    macros.trace(a, concat("dotted ", Var("_root.outer.inner.v")))
    macros.trace(a, concat("slash ", Var("/outer/inner:v")))
    macros.trace(a, concat("relative ", Var("outer.inner:v")))
    macros.trace(a, concat("member ", Member(Member(Var("outer"), "inner"), "v")))
    macros.trace(a, concat("parent ", Member(Member(path("outer.inner"), "_parent"), "_name")))
    macros.trace(a, concat("root ", Var("_root")))
    macros.trace(a, concat("clip ", path("outer.inner")))
    a.push("target ", "outer.inner")
    a.get_variable()
    a.target_path()
    a.add2()
    a.trace()
    for i, name in enumerate(("_x", "_y", "_xscale", "_yscale", "_currentframe",
                              "_totalframes", "_alpha", "_visible", "_width", "_height",
                              "_rotation", "_target", "_framesloaded", "_name")):
        traced(a, "get " + name, lambda b, i=i: (b.push("outer", i), b.get_property()))
    for i, value in ((0, 12.5), (1, -3), (2, 50), (3, 200), (6, 40), (7, False), (10, 90),
                     (13, "renamed")):
        a.push("outer", i, value)
        a.set_property()
    for i, name in enumerate(("_x", "_y", "_xscale", "_yscale", "_currentframe",
                              "_totalframes", "_alpha", "_visible", "_width", "_height",
                              "_rotation", "_target", "_framesloaded", "_name")):
        traced(a, "set " + name, lambda b, i=i: (b.push("renamed", i), b.get_property()))
    macros.trace(a, concat("member _x ", Member(Var("renamed"), "_x")))
    macros.set_member(a, Var("renamed"), "_x", 7)
    macros.set_member(a, Var("renamed"), "_rotation", 0)
    macros.set_member(a, Var("renamed"), "_visible", True)
    macros.trace(a, concat("member _x ", Member(Var("renamed"), "_x")))
    macros.trace(a, concat("old name ", Var("outer")))
    # SetTarget and SetTarget2 change where actions and variables go.
    a.set_target("renamed")
    macros.set_var(a, "here", "in renamed")
    a.next_frame()
    a.set_target("")
    macros.trace(a, concat("frame ", Member(Var("renamed"), "_currentframe")))
    macros.trace(a, concat("here ", Member(Var("renamed"), "here")))
    a.push("/renamed")
    a.set_target2()
    a.prev_frame()
    a.push("")
    a.set_target2()
    macros.trace(a, concat("frame ", Member(Var("renamed"), "_currentframe")))
    macros.evaluate(a, CallMethod(Var("renamed"), "gotoAndStop", 3))
    macros.trace(a, concat("gotoAndStop ", Member(Var("renamed"), "_currentframe")))
    macros.evaluate(a, CallMethod(Var("renamed"), "prevFrame"))
    macros.trace(a, concat("prevFrame ", Member(Var("renamed"), "_currentframe")))
    macros.trace(a, concat("enabled ", Member(Var("renamed"), "enabled")))
    macros.trace(a, concat("child type ", CallFunction("String", Member(Var("renamed"), "inner"))))
    a.push("typeof ", "renamed")
    a.get_variable()
    a.type_of()
    a.add2()
    a.trace()
    end(a)
    return one_frame(a)


@movie("Frame action order: a child's first-frame action before the parent's, gotos "
       "queued after the running block, play and stop, labels, GotoFrame2, Call")
def avm1_frame_order():
    m, k = base_movie()
    child = DefineSprite()
    for f in range(4):
        if f == 2:
            child.label("middle")
        c = Asm(pool=True)
        c.push("child frame %d" % f)
        c.trace()
        if f in (0, 3):
            c.stop()
        child.action(c)
        child.show_frame()
    child = m.define(child)
    m.place(child, 2, name="child")
    a = Asm(pool=True)
    a.push("root frame 0 start")
    a.trace()
    macros.evaluate(a, CallMethod(path("child"), "gotoAndPlay", "middle"))
    macros.trace(a, concat("after goto ", Member(Var("child"), "_currentframe")))
    a.push("root frame 0 end")
    a.trace()
    m.action(a)
    m.show_frame()
    b = Asm(pool=True)
    b.push("root frame 1")
    b.trace()
    b.push("child:1")
    b.call()
    b.push("child")
    b.set_target2()
    b.push(2)
    b.goto_frame2(False)
    b.push("")
    b.set_target2()
    macros.trace(b, concat("gf2 ", Member(Var("child"), "_currentframe")))
    b.push("child:middle")
    b.goto_frame2(False)
    macros.trace(b, concat("gf2 label ", Member(Var("child"), "_currentframe")))
    # GotoFrame and Play on a target; GetTime and RandomNumber by their types and ranges.
    b.set_target("child")
    b.goto_frame(1)
    b.stop()
    b.set_target("")
    b.play()
    macros.trace(b, concat("gotoFrame ", Member(Var("child"), "_currentframe")))
    b.push("time ")
    b.get_time()
    b.type_of()
    b.add2()
    b.trace()
    b.push("random ", 1)
    b.random_number()
    b.add2()
    b.trace()
    b.goto_label("third")
    m.action(b)
    m.show_frame()
    c = Asm()
    c.push("root frame 2 (skipped)")
    c.trace()
    m.action(c)
    m.show_frame()
    m.label("third")
    d = Asm(pool=True)
    d.push("root frame 3")
    d.trace()
    end(d)
    d.stop()
    m.action(d)
    m.show_frame()
    return m


@movie("fscommand: constant commands through GetURL, computed ones through GetURL2, other "
       "URLs ignored, the answer read from _root.retval in the same script")
def avm1_fscommand():
    a = Asm(pool=True)
    macros.fscommand(a, "PushMenu", "menu_About")
    macros.fscommand(a, "SetSaveSlot", concat("slot", Binary("+", 1, 2)))
    a.get_url("http://example.invalid/", "_blank")
    macros.fscommand(a, "GetSaveSlot")
    macros.trace(a, concat("retval ", macros.RETVAL))
    macros.fscommand(a, "Empty")
    end(a)
    return one_frame(a)


@movie("DoInitAction runs once before the first frame's scripts; DefineLocal2 and DefineLocal "
       "in functions keep locals apart from the timeline")
def avm1_init_locals():
    m, k = base_movie()
    holder = m.define(DefineSprite())
    holder.show_frame()
    init = Asm(pool=True)
    macros.trace(init, "init action")
    macros.set_var(init, "_global.g", "global value")
    m.control.append(DoInitAction(holder.id, init))
    a = Asm(pool=True)
    macros.trace(a, concat("frame sees ", Var("g")))
    f = Asm()
    f.push("v", "local")
    f.define_local()
    f.push("w")
    f.define_local2()
    f.push("inside ")
    f.push("v")
    f.get_variable()
    f.add2()
    f.trace()
    a.define_function("scoped", [], f)
    macros.set_var(a, "v", "timeline")
    macros.evaluate(a, CallFunction("scoped"))
    macros.trace(a, concat("outside ", Var("v")))
    end(a)
    a.stop()
    m.action(a)
    m.place(holder, 3, name="holder")
    m.show_frame()
    return m


@movie("Names in another case: members, variables and child clips (the kit finds them whatever "
       "the case, in every movie version; the player keeps the case apart in version 7 and later)")
def avm1_case():
    m, k = base_movie()
    clip = DefineSprite()
    clip.show_frame()
    m.place(m.define(clip), 2, name="Panel")
    a = Asm(pool=True)
    a.push("o", "Name", "first", 1)
    a.init_object()
    a.set_variable()
    macros.trace(a, concat("same case ", Member(Var("o"), "Name")))
    macros.trace(a, concat("other case ", Member(Var("o"), "name")))
    macros.set_var(a, "Counter", 5)
    macros.trace(a, concat("variable ", Var("counter")))
    macros.trace(a, concat("child ", Var("panel")))
    macros.trace(a, concat("child same case ", Var("Panel")))
    end(a)
    a.stop()
    m.action(a)
    m.show_frame()
    return m


# Animated movies: their pictures at the frame where everything has stopped are compared
# with the independent player's (content within 320 x 320 pixels, the portrait screen's width).

@movie("Animation by script: each of six frames moves, scales, rotates and fades clips through "
       "their properties; everything stops on frame 5")
def avm1_anim_script():
    m, k = base_movie()
    box = DefineSprite()
    box.place(k.rect(60, 40, (220, 40, 40), x=-30, y=-20), 1)
    box.show_frame()
    box = m.define(box)
    m.place(box, 2, name="a", matrix=Matrix.move(twips(60), twips(60)))
    m.place(box, 3, name="b", matrix=Matrix.move(twips(200), twips(80)))
    m.place(box, 4, name="c", matrix=Matrix.move(twips(100), twips(220)))
    for f in range(6):
        a = Asm(pool=True)
        macros.set_member(a, Var("a"), "_x", Binary("+", Member(Var("a"), "_x"), 20))
        macros.set_member(a, Var("b"), "_rotation", f * 15)
        macros.set_member(a, Var("b"), "_xscale", 100 + f * 20)
        macros.set_member(a, Var("c"), "_alpha", 100 - f * 15)
        macros.set_member(a, Var("c"), "_yscale", 100 - f * 10)
        if f == 3:
            macros.set_member(a, Var("a"), "_visible", False)
        if f == 4:
            macros.set_member(a, Var("a"), "_visible", True)
        if f == 5:
            macros.trace(a, concat("a._x ", Member(Var("a"), "_x")))
            end(a)
            a.stop()
        m.action(a)
        m.show_frame()
    return m


@movie("Animation by timeline: a clip moved by its own frames is sent to a label with "
       "gotoAndStop; a second clip plays to a stop() of its own; colour transforms")
def avm1_anim_timeline():
    m, k = base_movie()
    mover = DefineSprite()
    mover.place(k.rect(40, 40, (40, 200, 40)), 1, matrix=Matrix.move(0, 0))
    mover.show_frame()
    for f in range(1, 8):
        if f == 5:
            mover.label("here")
        mover.move(1, matrix=Matrix.move(twips(f * 25), twips(f * 10)))
        mover.show_frame()
    mover = m.define(mover)
    grower = DefineSprite()
    grower.place(k.rect(50, 50, (40, 40, 220)), 1)
    grower.show_frame()
    for f in range(1, 6):
        grower.move(1, matrix=Matrix.scaled(1 + f * 0.2, 1.0))
        if f == 3:
            stop = Asm()
            stop.stop()
            grower.action(stop)
        grower.show_frame()
    grower = m.define(grower)
    m.place(mover, 2, name="mover", matrix=Matrix.move(twips(20), twips(20)))
    m.place(grower, 3, name="grower", matrix=Matrix.move(twips(40), twips(200)))
    a = Asm(pool=True)
    macros.goto_and_stop(a, "mover", "here")
    macros.trace(a, concat("mover ", Member(Var("mover"), "_currentframe")))
    m.action(a)
    m.show_frame()
    b = Asm(pool=True)
    macros.trace(b, concat("grower ", Member(Var("grower"), "_currentframe")))
    m.action(b)
    m.show_frame()
    m.show_frame()
    m.show_frame()
    m.show_frame()
    c = Asm(pool=True)
    macros.trace(c, concat("grower ", Member(Var("grower"), "_currentframe")))
    end(c)
    c.stop()
    m.action(c)
    m.show_frame()
    return m


# Text drawn from an embedded font's outlines, compared with the independent player's picture
# glyph by glyph: the glyphs stand apart, so each is a run of columns of its own.

@movie("Text in an embedded font: a static text and an edit text (drawn from the font's "
       "outlines), a space between every two glyphs")
def avm1_text_embedded():
    m, k = base_movie()
    font = m.define(FontFace().font("Komatuna P", "A g 7 & W K e 5 ? M", version=3))
    runs = [layout_run(font, "A g 7 & W", twips(48), (255, 255, 255), x=0, y=twips(48))]
    m.place(m.define(DefineText(Rect(0, twips(300), 0, twips(70)), runs)), 2,
            name="static", matrix=Matrix.move(twips(10), twips(20)))
    field = DefineEditText(Rect(0, twips(300), 0, twips(70)), font=font, height=twips(48),
                           text="K e 5 ? M", color=(255, 220, 0), use_outlines=True)
    m.place(m.define(field), 3, name="field", matrix=Matrix.move(twips(10), twips(150)))
    a = Asm(pool=True)
    end(a)
    a.stop()
    m.action(a)
    m.show_frame()
    return m


def build(name):
    for n, _, fn in MOVIES:
        if n == name:
            return fn()
    raise KeyError(name)


def write_corpus(out):
    os.makedirs(out, exist_ok=True)
    index = []
    for name, description, fn in MOVIES:
        data = fn().bytes()
        with open(os.path.join(out, name + ".swf"), "wb") as f:
            f.write(data)
        index.append({"name": name, "file": name + ".swf", "description": description})
    with open(os.path.join(out, "avm1_index.json"), "w", encoding="utf-8") as f:
        json.dump(index, f, indent=1, sort_keys=True, ensure_ascii=False)
        f.write("\n")
    return index


def main(argv):
    if len(argv) != 2:
        print("usage: python3 -m swfgen.avm1_corpus OUTPUT_FOLDER", file=sys.stderr)
        return 2
    index = write_corpus(argv[1])
    print("swfgen: wrote %d AVM1 movies to %s" % (len(index), argv[1]))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
