"""The ".fnt" bitmap-font writer: file layout, packets and the reader's rules, including
the format's edge cases."""
import struct
import unittest

import numpy as np

from fontTools.pens.boundsPen import BoundsPen

import support  # noqa: F401
from swfgen import corpus
from swfgen.fonts import FontFace
from swfgen.qfnt import (QfntFile, QfntGlyph, decode_packets, encode_packets, font_from_face,
                         write_qfnt)


def solid(w, h, argb):
    return np.full((h, w), argb, np.uint32)


class Layout(unittest.TestCase):
    def test_header_and_offset_table_are_big_endian(self):
        glyphs = [QfntGlyph(0, 2, solid(3, 2, 0xFF102030)), None,
                  QfntGlyph(1, 1, solid(3, 2, 0))]
        data = write_qfnt(3, 2, 1, 12, -1, 65, glyphs)
        self.assertEqual(data[:4], b"QFNT")
        self.assertEqual(struct.unpack(">H", data[4:6])[0], 0)
        self.assertEqual(data[6:12], b"\0" * 6)
        self.assertEqual(struct.unpack(">IIIIIiI", data[12:40]), (3, 3, 2, 1, 12, -1, 65))
        offsets = struct.unpack(">4I", data[40:56])
        self.assertEqual(offsets[0], (3 + 11) * 4)
        self.assertEqual(offsets[1], offsets[2])              # the empty slot
        self.assertEqual(offsets[3], len(data))
        start = offsets[0]
        self.assertEqual(struct.unpack(">HH", data[start:start + 4]), (0, 2))

    def test_codes_outside_the_slots_or_in_empty_slots_have_no_glyph(self):
        glyphs = [QfntGlyph(0, 0, solid(1, 1, 0xFFFFFFFF))] * 95
        glyphs[10] = None
        f = QfntFile(write_qfnt(1, 1, 1, 16, 0, 32, glyphs))
        self.assertIsNone(f.metrics(31, 16))
        self.assertIsNone(f.metrics(127, 16))
        self.assertIsNotNone(f.metrics(32, 16))
        self.assertIsNotNone(f.metrics(126, 16))
        self.assertIsNone(f.metrics(42, 16))

    def test_advance_is_truncated_after_scaling(self):
        # spacing 1, left 2, right 9, size 16: 9 x 1024 / 320 = 28.8 -> 28.
        f = QfntFile(write_qfnt(12, 1, 1, 16, 1, 65, [QfntGlyph(2, 9, solid(12, 1, 0))]))
        self.assertEqual(f.metrics(65, 16), (2, 1, 12, 1, 28))

    def test_height_value_is_the_same_for_every_pixel_size(self):
        for size in (12, 24, 1, 1000):
            f = QfntFile(write_qfnt(1, 1, 0, size, 0, 0, []))
            self.assertAlmostEqual(f.height_value(), 51.2, places=5)
        with self.assertRaises(ValueError):
            write_qfnt(1, 1, 0, 0, 0, 0, [])


class Packets(unittest.TestCase):
    def test_run_packet_repeats_one_pixel(self):
        got = decode_packets(bytes([0x85, 0xFF, 0x10, 0x20, 0x30]), 6)
        self.assertEqual(got.tolist(), [0xFF102030] * 6)

    def test_literal_packet_gives_pixels_in_order(self):
        data = bytes([0x02]) + struct.pack(">3I", 1, 2, 0xFFFFFFFF)
        self.assertEqual(decode_packets(data, 3).tolist(), [1, 2, 0xFFFFFFFF])

    def test_one_colour_picture_as_run_or_literal(self):
        pic = solid(3, 2, 0x80FF0000)
        run = encode_packets(pic, runs=True)
        literal = encode_packets(pic, runs=False)
        self.assertEqual(run, bytes([0x85]) + struct.pack(">I", 0x80FF0000))
        self.assertEqual(literal, bytes([0x05]) + struct.pack(">I", 0x80FF0000) * 6)
        self.assertEqual(decode_packets(run, 6).tolist(), decode_packets(literal, 6).tolist())

    def test_long_sequences_split_at_128_pixels(self):
        flat = np.concatenate([np.full(300, 7, np.uint32), np.arange(300, dtype=np.uint32)])
        data = encode_packets(flat)
        np.testing.assert_array_equal(decode_packets(data, 600), flat)
        heads, pos = [], 0
        while pos < len(data):
            heads.append(data[pos])
            n = (data[pos] & 0x7F) + 1
            pos += 1 + (4 if data[pos] & 0x80 else 4 * n)
        self.assertEqual(heads[:3], [0xFF, 0xFF, 0x80 | 43])
        self.assertTrue(all((h & 0x7F) + 1 <= 128 for h in heads))

    def test_short_or_overlong_packets_are_refused(self):
        for data, count in [(bytes([0x85, 0xFF, 0, 0, 0]), 7), (bytes([0x85, 0xFF, 0, 0, 0]), 5),
                            (bytes([0x85, 0xFF]), 6), (bytes([0x01, 0, 0, 0, 1]), 2)]:
            with self.assertRaises(ValueError):
                decode_packets(data, count)

    def test_reader_refuses_damaged_files(self):
        good = write_qfnt(1, 1, 0, 16, 0, 65, [QfntGlyph(0, 0, solid(1, 1, 5))])
        for bad in (good[:39], b"QFNX" + good[4:], good[:4] + b"\0\1" + good[6:],
                    good[:12] + struct.pack(">I", 1000) + good[16:]):
            with self.assertRaises(ValueError):
                QfntFile(bad)
        cut = QfntFile(good[:-2])
        with self.assertRaises(ValueError):
            cut.picture(65)


class CombatFont(unittest.TestCase):
    def test_glyphs_from_the_face_round_trip(self):
        face = FontFace()
        data = font_from_face(face, 48, 57, 16, 20, 16, 16, 1, color=(255, 200, 0))
        f = QfntFile(data)
        self.assertEqual((f.glyph_count, f.first_code, f.pixel_size), (10, 48, 16))
        for code in range(48, 58):
            pic = f.picture(code)
            alpha = pic >> 24
            ink = np.nonzero(alpha.any(axis=0))[0]
            left, _, _, _, advance = f.metrics(code, 16)
            self.assertEqual(left, ink[0])
            self.assertGreater(alpha.max(), 200)
            rgb = pic[alpha > 0] & 0xFFFFFF
            self.assertTrue((rgb == 0xFFC800).all())
            # Ink never sits below the picture or left of column 1 (the pen start).
            self.assertGreaterEqual(ink[0], 1)
            self.assertGreater(advance, 0)


    def test_combat_font_pictures_hold_every_glyph_whole(self):
        # The corpus's combat font: 16 px glyphs drawn from column 1 on a 16 x 20 picture
        # with the baseline at row 16. Every glyph's outline must fit inside.
        face = FontFace()
        f = QfntFile(corpus.sct_font())
        scale = f.pixel_size / face.units
        for code in range(32, 127):
            pen = BoundsPen(face.glyphset)
            face.glyphset[face.cmap[code]].draw(pen)
            if pen.bounds is None:
                continue
            x0, y0, x1, y1 = pen.bounds
            with self.subTest(char=chr(code)):
                self.assertGreaterEqual(1 + x0 * scale, 0)
                self.assertLessEqual(1 + x1 * scale, f.glyph_width)
                self.assertGreaterEqual(f.baseline - y1 * scale, 0)
                self.assertLessEqual(f.baseline - y0 * scale, f.glyph_height)


if __name__ == "__main__":
    unittest.main()
