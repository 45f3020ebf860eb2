"""The script benchmark movie: 100,000 iterations of arithmetic, a member read and write and a
function call, timed by the script itself with getTimer():

    /usr/bin/python3 script_loop.py OUTPUT.swf

It traces "elapsed MS" and "result N" and stops.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))

from swfgen import macros  # noqa: E402
from swfgen.avm1 import Asm, Function2  # noqa: E402
from swfgen.components import Kit  # noqa: E402
from swfgen.macros import Binary, CallFunction, Member, Var, concat  # noqa: E402
from swfgen.tags import Movie  # noqa: E402

ITERATIONS = 100000


def main(argv):
    m = Movie()
    k = Kit(m)
    m.place(k.rect(480, 320, (0, 0, 0)), 1)
    a = Asm(pool=True)
    add = Function2(["x", "y"], preload=(), suppress=("this", "arguments", "super"))
    add.push(add.reg("x"), add.reg("y"))
    add.add2()
    add.return_()
    a.define_function2("add", add)
    a.push("o", "v", 0, 1)
    a.init_object()
    a.set_variable()
    a.push("t0")
    a.get_time()
    a.set_variable()
    macros.set_var(a, "i", 0)
    macros.while_(a, Binary("<", Var("i"), ITERATIONS), lambda b: (
        macros.set_member(b, Var("o"), "v", CallFunction(
            "add", Member(Var("o"), "v"), Binary("%", Binary("*", Var("i"), 2), 7))),
        macros.set_var(b, "i", Binary("+", Var("i"), 1))))
    a.push("elapsed ")
    a.get_time()
    a.push("t0")
    a.get_variable()
    a.subtract()
    a.add2()
    a.trace()
    macros.trace(a, concat("result ", Member(Var("o"), "v")))
    a.stop()
    m.action(a)
    m.show_frame()
    with open(argv[1], "wb") as f:
        f.write(m.bytes())
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
