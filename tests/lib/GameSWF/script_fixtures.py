"""Movies for the kit's script tests, written with the project's SWF writer and assembler:

    /usr/bin/python3 script_fixtures.py OUTPUT_FOLDER

script_game.swf    the calls the game makes: a clip "menu" (labels show 0, hide 1, idle 2, each
                   stopping) holding "btn"; frame 0 sends fscommands and reads _root.retval in
                   the same script, defines onRelease on menu.btn and methods on menu, fills
                   _root.ParsedStringArgs; frame 1 traces "frame 1"
script_faults.swf  one bad script per frame 0..8 (stack underflow, a jump out of its block, a
                   constant past the pool, a register past the function's, recursion without
                   end, a doubling string, a huge extract, a loop without end, a truncated
                   record), each followed in the same frame by a good block tracing "alive N";
                   frame 9 traces "done" and stops
script_budget.swf  frame 0: six scripts that loop without end, then one tracing "after";
                   frame 1 traces "frame 1" and stops
script_button.swf  a DefineButton2 "button" (up state: a 40x20 red rectangle at 10,10; hit: a
                   60x40 rectangle; over: a blue one) whose condition actions trace "pressed"
                   on press and send fscommand "Clicked" on release
"""
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools"))

from swfgen import macros  # noqa: E402
from swfgen.avm1 import Asm, Function2  # noqa: E402
from swfgen.bits import twips  # noqa: E402
from swfgen.buttons import ButtonRecord, CondAction, DefineButton2  # noqa: E402
from swfgen.components import Kit  # noqa: E402
from swfgen.macros import THIS, Binary, CallMethod, Member, Var, concat, path  # noqa: E402
from swfgen.records import Matrix  # noqa: E402
from swfgen.tags import DefineSprite, Movie  # noqa: E402


def game():
    m = Movie()
    k = Kit(m)
    btn = k.segments(("idle",), [(k.rect(100, 30, (0, 0, 200)), 1, {})])
    menu = k.segments(("show", "hide", "idle"), [(btn, 1, {"name": "btn"})])
    m.place(menu, 1, name="menu", matrix=Matrix.move(twips(20), twips(20)))
    a = Asm(pool=True)
    macros.fscommand(a, "GetSaveSlot")
    macros.trace(a, concat("retval ", macros.RETVAL))
    macros.fscommand(a, "Unload")
    macros.trace(a, "after unload")
    macros.on(a, "_root.menu.btn", "onRelease", lambda f: macros.fscommand(
        f, "Released", Member(macros.Reg(f.reg("this")), "_name")))
    double = Function2(["x"], preload=("this",), suppress=("super", "arguments"))
    double.push("_root")
    double.get_variable()
    double.push("doubled", double.reg("x"), 2)
    double.multiply()
    double.set_member()
    a.push("_root")
    a.get_variable()
    a.push("menu")
    a.get_member()
    a.push("store")
    a.define_function2("", double)
    a.set_member()
    macros.on(a, "_root.menu", "onPush", lambda f: (
        macros.goto_and_play(f, macros.Reg(f.reg("this")), "hide"),
        macros.trace(f, concat("onPush frame ", Member(macros.Reg(f.reg("this")), "_currentframe")))))
    a.push("_root")
    a.get_variable()
    a.push("ParsedStringArgs", "three", 2.5, 1, 3)
    a.init_array()
    a.set_member()
    m.action(a)
    m.show_frame()
    b = Asm()
    b.push("frame 1")
    b.trace()
    b.stop()
    m.action(b)
    m.show_frame()
    return m


def raw(code, payload=b""):
    return bytes([code]) + (struct.pack("<H", len(payload)) + payload if code >= 0x80 else b"")


def alive(n):
    a = Asm()
    a.push("alive %d" % n)
    a.trace()
    return a


def faults():
    m = Movie()
    bad = []
    # 0: stack underflow
    a = Asm()
    a.pop()
    a.push("not reached")
    a.trace()
    bad.append(a)
    # 1: a jump out of its block
    a = Asm()
    a.op(0x99, struct.pack("<h", 2000))
    bad.append(a)
    # 2: a constant past the pool
    a = Asm()
    a.op(0x88, struct.pack("<H", 1) + b"only\0")
    a.op(0x96, bytes([8, 7]))
    a.trace()
    bad.append(a)
    # 3: a register past the function's registers
    a = Asm()
    f = Function2([], preload=(), suppress=("this", "arguments", "super"))
    f.op(0x96, bytes([4, 9]))
    f.trace()
    a.define_function2("regs", f)
    a.push(0, "regs")
    a.call_function()
    bad.append(a)
    # 4: recursion without end
    a = Asm()
    body = Asm()
    body.push(0, "again")
    body.call_function()
    a.define_function("again", [], body)
    a.push(0, "again")
    a.call_function()
    bad.append(a)
    # 5: a string doubling without end
    a = Asm()
    a.push("s", "xxxxxxxxxxxxxxxx")
    a.set_variable()
    a.label("top")
    a.push("s", "s")
    a.get_variable()
    a.push("s")
    a.get_variable()
    a.add2()
    a.set_variable()
    a.push(True)
    a.if_("top")
    bad.append(a)
    # 6: extracts with huge and negative lengths (not faults: clamped), then a loop of pushes
    a = Asm()
    a.push("abc", 2, 2 ** 31 - 1)
    a.string_extract()
    a.push("abc", -100, -100)
    a.mb_string_extract()
    a.push(99999999)
    a.init_array()
    bad.append(a)
    # 7: a loop without end
    a = Asm()
    a.label("spin")
    a.jump("spin")
    bad.append(a)
    # 8: a record cut short by the block's end
    bad.append(raw(0x96, bytes([0]) + b"no end") [:-1] + b"")
    for i, block in enumerate(bad):
        m.action(block)
        m.action(alive(i))
        m.show_frame()
    d = Asm()
    d.push("done")
    d.trace()
    d.stop()
    m.action(d)
    m.show_frame()
    return m


def budget():
    m = Movie()
    for _ in range(6):
        a = Asm()
        a.label("spin")
        a.jump("spin")
        m.action(a)
    after = Asm()
    after.push("after")
    after.trace()
    m.action(after)
    m.show_frame()
    b = Asm()
    b.push("frame 1")
    b.trace()
    b.stop()
    m.action(b)
    m.show_frame()
    return m


def button():
    m = Movie()
    k = Kit(m)
    up = k.rect(40, 20, (255, 0, 0), x=10, y=10)
    over = k.rect(40, 20, (0, 0, 255), x=10, y=10)
    hit = k.rect(60, 40, (0, 0, 0), x=0, y=0)
    pressed = Asm()
    pressed.push("pressed")
    pressed.trace()
    released = Asm()
    macros.fscommand(released, "Clicked", "button")
    b = m.define(DefineButton2(
        [ButtonRecord(up, 1, states=("up",)), ButtonRecord(over, 2, states=("over", "down")),
         ButtonRecord(hit, 3, states=("hit",))],
        [CondAction(("over_up_to_over_down",), pressed),
         CondAction(("over_down_to_over_up",), released)]))
    m.place(b, 1, name="button", matrix=Matrix.move(twips(100), twips(100)))
    m.show_frame()
    return m


def main(argv):
    out = argv[1]
    os.makedirs(out, exist_ok=True)
    for name, fn in (("script_game", game), ("script_faults", faults), ("script_button", button),
                     ("script_budget", budget)):
        with open(os.path.join(out, name + ".swf"), "wb") as f:
            f.write(fn().bytes())
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
