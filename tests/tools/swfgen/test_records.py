"""Bit fields, records and shapes, read back with yaswfp's bit reader and parser."""
import io
import struct
import unittest

import support  # noqa: F401
from support import bits_reader, one_tag_movie, parse
from swfgen import check, oracle
from swfgen.bits import BitWriter, signed_bits, unsigned_bits
from swfgen.records import (CXForm, FillStyle, Filter, GRADIENT_BEVEL, GRADIENT_GLOW, LineStyle,
                            Matrix, Rect, write_filter_list)
from swfgen.shapes import Shape
from swfgen.avm1 import Asm
from swfgen.buttons import ButtonRecord, CondAction, DefineButton2
from swfgen.tags import DefineShape, Movie


def struct_parser(data):
    p = oracle.Parser.__new__(oracle.Parser)
    p._src = io.BytesIO(data)
    p._version = 8
    return p


class FilterLists(unittest.TestCase):
    def test_every_kind_reads_back_by_yaswfp(self):
        filters = [
            Filter.drop_shadow((1, 2, 3, 4), 2.5, 3, 0.785398, 6, 1.75, inner=1, knockout=1, passes=3),
            Filter.blur(7.5, 0.25, passes=31),
            Filter.glow((9, 8, 7, 6), 1, 2, 0.5, inner=1, knockout=0, passes=2),
            Filter.bevel((0, 0, 0, 255), (255, 255, 255, 128), 3, 3, 0.785398, 2, on_top=1),
            Filter.gradient(GRADIENT_GLOW, [(255, 0, 0, 255), (0, 0, 255, 0)], [0, 255], 4, 4, 1, 2, 2),
            Filter.convolution(2, 3, [1, -1, 0.5, 2, 0, 3], divisor=3, bias=-1, default=(1, 2, 3, 4),
                               clamp=0, preserve_alpha=1),
            Filter.color_matrix(range(20)),
            Filter.gradient(GRADIENT_BEVEL, [(0, 0, 0, 255)] * 3, [0, 100, 255], 1, 2, 3, 4, 0.5,
                            inner=1, knockout=1, on_top=1, passes=15),
        ]
        w = BitWriter()
        write_filter_list(w, filters)
        got = struct_parser(w.bytes())._get_struct_filterlist()
        self.assertEqual(got.NumberOfFilters, len(filters))
        d = check.Diff()
        for i, (g, m) in enumerate(zip(got.Filter, filters)):
            check._filter(d, "filter[%d]" % i, g, m)
        self.assertEqual(d.items, [])

    def test_raw_records_are_written_as_given(self):
        w = BitWriter()
        write_filter_list(w, [Filter.raw(9, b"abc")])
        self.assertEqual(w.bytes(), b"\x01\x09abc")


class BitFields(unittest.TestCase):
    def test_signed_bit_counts(self):
        cases = [((0,), 1), ((1,), 2), ((-1,), 2), ((-2,), 2), ((127,), 8), ((-128,), 8),
                 ((128,), 9), ((0, -3, 5), 4), ((9600, 6400), 15)]
        for values, want in cases:
            with self.subTest(values=values):
                self.assertEqual(signed_bits(*values), want)

    def test_unsigned_bit_counts(self):
        for values, want in [((0,), 0), ((1,), 1), ((255,), 8), ((256, 3), 9)]:
            self.assertEqual(unsigned_bits(*values), want)
        with self.assertRaises(ValueError):
            unsigned_bits(-1)

    def test_fields_read_back_by_yaswfp(self):
        fields = [("u", 1, 1), ("u", 5, 31), ("s", 4, -8), ("s", 4, 7), ("s", 17, -65536),
                  ("u", 3, 0), ("s", 9, -1), ("u", 16, 0xBEEF), ("s", 2, 1), ("s", 31, -2**30)]
        w = BitWriter()
        for kind, n, v in fields:
            (w.ub if kind == "u" else w.sb)(n, v)
        r = bits_reader(w.bytes())
        for kind, n, v in fields:
            with self.subTest(field=(kind, n, v)):
                self.assertEqual((r.u_get if kind == "u" else r.s_get)(n), v)

    def test_values_that_do_not_fit_are_refused(self):
        for call in (lambda w: w.ub(3, 8), lambda w: w.ub(3, -1), lambda w: w.sb(3, 4),
                     lambda w: w.sb(3, -5), lambda w: w.ub(0, 1)):
            with self.assertRaises(ValueError):
                call(BitWriter())

    def test_byte_fields_start_at_the_next_byte(self):
        w = BitWriter().ub(3, 5).u16(0x1234).ub(1, 1)
        self.assertEqual(w.bytes(), bytes([0b10100000, 0x34, 0x12, 0b10000000]))

    def test_strings_are_nul_terminated_utf8_and_refuse_nul(self):
        self.assertEqual(BitWriter().string("あ").bytes(), "あ".encode("utf-8") + b"\0")
        with self.assertRaises(ValueError):
            BitWriter().string("a\0b")


class Records(unittest.TestCase):
    def test_rects_round_trip(self):
        for values in [(0, 0, 0, 0), (0, 9600, 0, 6400), (-20, 20, -1, 1), (-32768, 32767, 5, 6)]:
            with self.subTest(values=values):
                got = struct_parser(Rect(*values).bytes())._get_struct_rect()
                self.assertEqual(got, values)

    def test_matrices_round_trip(self):
        cases = [Matrix(), Matrix.move(-200, 7), Matrix.scaled(2.5, -0.5, 40, 60),
                 Matrix.rotated(-30, 1.0, 2.0, -1, -1), Matrix(rotate=(1, -1))]
        for m in cases:
            with self.subTest(m=vars(m)):
                data = m.write(BitWriter()).bytes()
                got = oracle.matrix_values(struct_parser(data)._get_struct_matrix())
                self.assertEqual(got, (m.scale, m.rotate, m.translate))

    def test_rotation_turns_x_toward_y(self):
        # x' = x*ScaleX + y*RotateSkew1, y' = x*RotateSkew0 + y*ScaleY (y grows downward):
        # a clockwise quarter turn on screen takes (1, 0) to (0, 1).
        m = Matrix.rotated(90)
        one = 65536
        self.assertEqual((m.scale[0], m.rotate[0]), (0, one))
        self.assertEqual((m.rotate[1], m.scale[1]), (-one, 0))

    def test_colour_transforms_round_trip(self):
        for cx in [CXForm(mult=(256, 128, 0, 200)), CXForm(add=(-255, 64, 255, -32)),
                   CXForm(mult=(1, 2, 3, 4), add=(-1, -2, -3, -4)), CXForm()]:
            with self.subTest(cx=vars(cx)):
                data = cx.write(BitWriter()).bytes()
                got = oracle.cxform_values(struct_parser(data)._get_struct_cxformwithalpha())
                self.assertEqual(got, (cx.mult, cx.add))


class Shapes(unittest.TestCase):
    def assert_matches(self, shape, version=3):
        m = one_tag_movie(DefineShape(shape, version))
        self.assertEqual(check.compare_movie(m, m.bytes()), [])
        return parse(m).tags[1]

    def test_edge_kinds_use_the_short_forms(self):
        s = Shape()
        s.move_to(0, 0, fill1=s.add_fill(FillStyle.solid((1, 2, 3))))
        s.line_to(100, 0)
        s.line_to(100, -50)
        s.line_to(0, 0)
        recs = self.assert_matches(s).Shapes.ShapeRecords
        self.assertEqual([(r.GeneralLineFlag, getattr(r, "VertLineFlag", None)) for r in recs[1:]],
                         [(0, 0), (0, 1), (1, None)])

    def test_new_style_arrays_at_every_bit_position(self):
        # The record carrying new style arrays must end on a byte boundary wherever the
        # records before it leave the bit position: a line of growing length moves that
        # position through all eight values, and half of them need the extra move record.
        added = set()
        for dx in range(1, 400, 7):
            s = Shape()
            s.move_to(0, 0, fill1=s.add_fill(FillStyle.solid((255, 0, 0))))
            s.line_to(dx, 0)
            s.new_styles([FillStyle.solid((0, 0, 255, 128)), FillStyle.solid((0, 9, 0))],
                         [LineStyle(20, (1, 1, 1))], fill1=2, line=1)
            s.line_to(dx, 300)
            s.line_to(0, 0)
            with self.subTest(dx=dx):
                self.assert_matches(s)
                added.add(len(s.written_records()) - len(s.records))
        self.assertEqual(added, {0, 1})

    def test_bounds_grow_by_half_the_widest_line(self):
        s = Shape()
        s.move_to(100, 100, line=s.add_line_style(LineStyle(60, (0, 0, 0))))
        s.line_to(300, 100)
        self.assertEqual(s.bounds().values(), (70, 330, 70, 130))
        self.assertEqual(s.edge_bounds().values(), (100, 300, 100, 100))

    def test_shape_versions_refuse_what_they_cannot_hold(self):
        s = Shape()
        s.new_styles([FillStyle.solid((1, 1, 1))], [])
        with self.assertRaises(ValueError):
            one_tag_movie(DefineShape(s, 1)).bytes()
        many = Shape()
        for k in range(255):
            many.add_fill(FillStyle.solid((k, 0, 0)))
        with self.assertRaises(ValueError):
            one_tag_movie(DefineShape(many, 1)).bytes()
        self.assert_matches(many, 2)
        big = Shape()
        big.move_to(0, 0)
        big.line_to(70000, 0)
        with self.assertRaises(ValueError):
            one_tag_movie(DefineShape(big, 3)).bytes()
        with self.assertRaises(ValueError):
            DefineShape(Shape(), 3).bytes()      # no character id yet


class Buttons(unittest.TestCase):
    def button_movie(self, actions):
        m = Movie()
        s = Shape()
        s.rect(0, 0, 400, 200, fill1=s.add_fill(FillStyle.solid((9, 9, 9))))
        shape = m.define(DefineShape(s, 3))
        button = m.define(DefineButton2([ButtonRecord(shape, 1), ButtonRecord(shape, 2, ("hit",))],
                                        actions))
        m.show_frame()
        return m, button

    def test_condition_actions_chain_by_size(self):
        acts = []
        for conditions, key in ((("over_down_to_over_up",), 0), (("over_down_to_idle",), 0),
                                ((), 13)):
            a = Asm()
            a.stop()
            acts.append(CondAction(conditions, a, key))
        m, button = self.button_movie(acts)
        self.assertEqual(check.compare_movie(m, m.bytes()), [])
        tag = parse(m).tags[2]
        body = button.body()
        sizes = [a.CondActionSize for a in tag.Actions]
        self.assertEqual(sizes, [2 + 2 + 2, 2 + 2 + 2, 0])
        self.assertEqual(body[3 + tag.ActionOffset:][:2], struct.pack("<H", sizes[0]))

    def test_a_button_without_actions_has_offset_zero(self):
        m, button = self.button_movie([])
        body = button.body()
        self.assertEqual(struct.unpack("<H", body[3:5])[0], 0)
        self.assertEqual(body[-1], 0)          # the record list's end flag closes the tag

    def test_unknown_states_conditions_and_keys_are_refused(self):
        with self.assertRaises(ValueError):
            ButtonRecord(1, 1, ("pressed",))
        with self.assertRaises(ValueError):
            CondAction(("on_release",), b"\0")
        with self.assertRaises(ValueError):
            CondAction((), b"\0", key=128)
        with self.assertRaises(ValueError):
            DefineButton2([])


if __name__ == "__main__":
    unittest.main()
