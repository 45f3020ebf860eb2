"""The assembler and the macro layer, checked through yaswfp's decoding of the actions."""
import math
import struct
import unittest

import support  # noqa: F401
from swfgen import avm1, macros, oracle
from swfgen.avm1 import (UNDEFINED, Asm, Float32, Function2, Register, T_BOOLEAN,
                         T_CONSTANT16, T_CONSTANT8, T_DOUBLE, T_FLOAT, T_INTEGER, T_NULL,
                         T_REGISTER, T_STRING, T_UNDEFINED)


def decoded(asm):
    """yaswfp's reading of the block, with branch targets resolved, and the listing."""
    data = asm.encode()
    return oracle.decode_block(oracle.parse_actions(data)), asm.listing, data


class Branches(unittest.TestCase):
    def test_forward_and_backward_targets_resolve_to_the_labelled_record(self):
        a = Asm()
        a.label("top")
        a.push(1)
        a.if_("end")
        a.push("x")
        a.trace()
        a.jump("top")
        a.label("end")
        a.stop()
        got, listing, _ = decoded(a)
        self.assertEqual(got, listing)
        offsets = {code: pos for pos, code, _ in got}
        by_code = {code: args for _, code, args in got}
        self.assertEqual(by_code[avm1.IF], offsets[0x07])       # Stop follows "end"
        self.assertEqual(by_code[avm1.JUMP], 0)                  # "top" is the first record

    def test_branch_to_the_end_of_the_block(self):
        a = Asm()
        a.jump(None)
        a.stop()
        got, listing, data = decoded(a)
        self.assertEqual(got[0][2], len(data) - 1)      # just before the end action

    def test_labels_inside_functions_are_relative_to_their_block(self):
        body = Asm()
        body.label("again")
        body.push(False)
        body.if_("again")
        body.return_()
        a = Asm()
        a.stop()
        a.define_function("f", [], body)
        got, listing, _ = decoded(a)
        self.assertEqual(got, listing)
        func_end = got[1][0] + 3 + len(b"f\0") + 2 + 2
        self.assertEqual(got[3][2], func_end)             # If goes back to "again"

    def test_bad_branches_are_refused(self):
        a = Asm()
        a.jump("nowhere")
        with self.assertRaises(ValueError):
            a.encode()
        b = Asm()
        b.label("twice")
        with self.assertRaises(ValueError):
            b.label("twice")
        far = Asm()
        far.jump("far")
        for _ in range(7000):
            far.push(123456)
        far.label("far")
        with self.assertRaises(ValueError):
            far.encode()


class Pushes(unittest.TestCase):
    def test_push_type_selection(self):
        cases = [("s", T_STRING), (True, T_BOOLEAN), (None, T_NULL), (UNDEFINED, T_UNDEFINED),
                 (Register(3), T_REGISTER), (Float32(0.5), T_FLOAT), (7, T_INTEGER),
                 (-2**31, T_INTEGER), (2**31, T_DOUBLE), (2.0, T_INTEGER), (0.1, T_DOUBLE),
                 (-0.0, T_DOUBLE), (math.inf, T_DOUBLE), (float("nan"), T_DOUBLE)]
        for value, want in cases:
            with self.subTest(value=value):
                self.assertEqual(avm1.push_type(value), want)
        with self.assertRaises(TypeError):
            avm1.push_type(object())

    def test_all_ten_types_decode_to_the_pushed_values(self):
        a = Asm(pool=True)
        a.push("pooled", 0.1, None, UNDEFINED, Register(2), True, -2.5e300, -7, 2**40)
        b = Asm()
        b.push("inline", Float32(1.25))
        for block in (a, b):
            got, listing, _ = decoded(block)
            self.assertEqual(got, listing)
        types = [t for _, code, args in decoded(a)[0] + decoded(b)[0] if code == avm1.PUSH
                 for t, _ in args]
        self.assertEqual(sorted(set(types)),
                         [T_STRING, T_FLOAT, T_NULL, T_UNDEFINED, T_REGISTER, T_BOOLEAN,
                          T_DOUBLE, T_INTEGER, T_CONSTANT8])

    def test_doubles_are_stored_high_half_first(self):
        a = Asm()
        a.push(0.1)
        data = a.encode()
        self.assertEqual(data[3], T_DOUBLE)
        stored = data[4:12]
        self.assertEqual(struct.unpack("<d", stored[4:] + stored[:4])[0], 0.1)

    def test_pool_indices_switch_to_16_bits_past_255(self):
        a = Asm(pool=True)
        for k in range(300):
            a.push("s%d" % k)
        got, listing, _ = decoded(a)
        self.assertEqual(got, listing)
        pushes = [args[0] for _, code, args in got if code == avm1.PUSH]
        self.assertEqual(pushes[255], (T_CONSTANT8, 255))
        self.assertEqual(pushes[256], (T_CONSTANT16, 256))
        self.assertEqual(got[0][2][299], "s299")

    def test_a_full_pool_leaves_later_strings_inline(self):
        a = Asm(pool=True)
        long_strings = ["%05d" % k + "x" * 995 for k in range(70)]
        for s in long_strings:
            a.push(s)
        got, listing, _ = decoded(a)
        self.assertEqual(got, listing)
        pool = got[0][2]
        self.assertLess(len(pool), 70)
        pushes = [args[0] for _, code, args in got if code == avm1.PUSH]
        self.assertEqual(pushes[len(pool)], (T_STRING, long_strings[len(pool)]))

    def test_values_longer_than_a_record_are_refused(self):
        a = Asm()
        a.push("x" * 70000)
        with self.assertRaises(ValueError):
            a.encode()
        with self.assertRaises(ValueError):
            Asm().get_url("x" * 70000)

    def test_long_push_lists_split_into_records(self):
        a = Asm()
        a.push(*["v%04d" % k for k in range(12000)])
        got, listing, _ = decoded(a)
        self.assertEqual(got, listing)
        self.assertGreater(sum(1 for _, code, _ in got if code == avm1.PUSH), 1)


class Functions(unittest.TestCase):
    def test_define_function2_registers_and_flags(self):
        cases = [
            ((), (), (), 1, 0, 0),
            (("this",), ("super",), ("p",), 3, 0x21, 0),
            (("this", "arguments", "super", "_root", "_parent", "_global"), (), ("a", "b"),
             9, 0xD5, 1),
            ((), ("this", "arguments", "super"), (), 1, 0x2A, 0),
        ]
        for preload, suppress, params, count, flags, flags2 in cases:
            with self.subTest(preload=preload, suppress=suppress):
                f = Function2(params, preload=preload, suppress=suppress)
                f.return_()
                a = Asm()
                a.define_function2("fn", f)
                got, listing, _ = decoded(a)
                self.assertEqual(got, listing)
                name, regs, reg_count, (f1, f2), size = got[0][2]
                self.assertEqual((reg_count, f1, f2), (count, flags, flags2))
                self.assertEqual([p for _, p in regs], list(params))
                self.assertEqual([r for r, _ in regs],
                                 list(range(len(preload) + 1, len(preload) + 1 + len(params))))

    def test_locals_take_the_next_registers(self):
        f = Function2(["x"], preload=("this",))
        self.assertEqual((f.reg("this").n, f.reg("x").n, f.local("tmp").n), (1, 2, 3))
        self.assertEqual(f.register_count(), 4)
        with self.assertRaises(ValueError):
            f.local("x")
        with self.assertRaises(ValueError):
            Function2(preload=("this",), suppress=("this",))

    def test_define_function_body_size(self):
        body = Asm()
        body.push("a")
        body.trace()
        a = Asm()
        a.define_function("show", ["a", "b"], body)
        a.stop()
        got, listing, _ = decoded(a)
        self.assertEqual(got, listing)
        name, params, size = got[0][2]
        self.assertEqual((name, params), ("show", ("a", "b")))
        self.assertEqual(got[-1][0], got[1][0] + size)     # Stop right after the body


class PayloadActions(unittest.TestCase):
    def test_payload_actions_decode(self):
        a = Asm()
        a.goto_frame(3)
        a.get_url("FSCommand:PushMenu", "menu_About")
        a.store_register(4)
        a.set_target("child")
        a.goto_label("show")
        a.get_url2(2, True, False)
        a.goto_frame2(True)
        a.goto_frame2(False, 2)
        a.call()
        got, listing, _ = decoded(a)
        self.assertEqual(got, listing)
        self.assertEqual([args for _, _, args in got],
                         [3, ("FSCommand:PushMenu", "menu_About"), 4, "child", "show",
                          (2, 1, 0), (1, None), (0, 2), None])

    def test_every_simple_action_is_one_byte(self):
        a = Asm()
        for name in sorted(avm1.SIMPLE):
            getattr(a, name)()
        got, _, data = decoded(a)
        self.assertEqual(len(data), len(avm1.SIMPLE) + 1)
        self.assertEqual(sorted(code for _, code, _ in got), sorted(avm1.SIMPLE.values()))


class Macros(unittest.TestCase):
    def test_fscommand_constant_and_computed(self):
        a = Asm(pool=True)
        macros.fscommand(a, "PopMenu")
        macros.fscommand(a, "SetLanguage", macros.concat("", macros.Var("n")))
        got, listing, _ = decoded(a)
        self.assertEqual(got, listing)
        codes = [code for _, code, _ in got]
        self.assertEqual(got[1][2], ("FSCommand:PopMenu", ""))
        self.assertEqual(codes[-1], avm1.GET_URL2)
        self.assertIn("FSCommand:SetLanguage", got[0][2])

    def test_if_retval_reads_the_answer_in_the_same_script(self):
        a = Asm(pool=True)
        macros.fscommand(a, "IsMapLocLocked", "castle")
        macros.if_retval(a, True, lambda b: macros.fscommand(b, "A"),
                         lambda b: macros.fscommand(b, "B"))
        got, listing, _ = decoded(a)
        self.assertEqual(got, listing)
        pool = got[0][2]
        names = [pool[v] for _, code, args in got if code == avm1.PUSH
                 for t, v in args if t == T_CONSTANT8]
        self.assertEqual(names[:2], ["_root", "retval"])
        branch = [args for _, code, args in got if code == avm1.IF][0]
        target = [(pos, args) for pos, code, args in got if pos == branch][0]
        self.assertEqual(target[1], ("FSCommand:B", ""))

    def test_handler_on_a_named_clip(self):
        a = Asm(pool=True)
        macros.on(a, "_root.menu.btn_back", "onRelease", lambda f: macros.fscommand(f, "PopMenu"))
        got, listing, _ = decoded(a)
        self.assertEqual(got, listing)
        codes = [code for _, code, _ in got]
        self.assertEqual(codes[-1], 0x4F)                       # SetMember
        self.assertIn(avm1.DEFINE_FUNCTION2, codes)
        self.assertEqual(set(got[0][2]), {"_root", "menu", "btn_back", "onRelease"})


if __name__ == "__main__":
    unittest.main()
