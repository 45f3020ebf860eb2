"""Bitmap tags: lossless pixels read back with zlib, image files read by ImageMagick, and
the layout of the native-image tag 200."""
import shutil
import struct
import subprocess
import unittest
import zlib

import numpy as np

import support  # noqa: F401
from swfgen import check
from swfgen.bitmaps import (FORMAT_COLORMAPPED, FORMAT_32BIT, DefineBitsLossless, NativeImage,
                            checker, png_bytes, premultiply, ramp, tga_bytes)
from swfgen.tags import Movie

CONVERT = "/usr/bin/convert"


def magick_rgba(data, kind):
    """Pixels of an image file as ImageMagick decodes them."""
    out = subprocess.run([CONVERT, kind + ":-", "-depth", "8", "rgba:-"], input=data,
                         stdout=subprocess.PIPE, check=True).stdout
    return np.frombuffer(out, np.uint8)


class Lossless(unittest.TestCase):
    def test_premultiplication_rounds_to_nearest(self):
        px = np.array([[[255, 128, 1, 128], [200, 100, 50, 0], [9, 9, 9, 255]]], np.uint8)
        want = [[[128, 64, 1, 128], [0, 0, 0, 0], [9, 9, 9, 255]]]
        self.assertEqual(premultiply(px).tolist(), want)

    def test_formats_decode_to_the_model(self):
        m = Movie()
        pics = [DefineBitsLossless(ramp(7, 5), alpha=a, fmt=f)
                for a in (False, True) for f in (FORMAT_32BIT,)]
        pics += [DefineBitsLossless(checker(9, 6, 3, (255, 0, 0, 255), (0, 255, 0, 64)),
                                    alpha=a, fmt=FORMAT_COLORMAPPED) for a in (False, True)]
        for p in pics:
            m.define(p)
        m.show_frame()
        self.assertEqual(check.compare_movie(m, m.bytes()), [])
        # Independent decoding of the stored bytes.
        argb = check.decode_lossless(pics[1].body(), True)[4]
        rgba = ramp(7, 5)
        np.testing.assert_array_equal(argb[..., 0], rgba[..., 3])
        np.testing.assert_array_equal(argb[..., 1:], premultiply(rgba)[..., :3])
        opaque = check.decode_lossless(pics[0].body(), False)[4]
        self.assertTrue((opaque[..., 0] == 255).all())
        np.testing.assert_array_equal(opaque[..., 1:], rgba[..., :3])

    def test_colour_mapped_rows_are_padded_to_four_bytes(self):
        m = Movie()
        p = m.define(DefineBitsLossless(checker(9, 2, 1, (1, 2, 3, 255), (4, 5, 6, 255)),
                                        alpha=False, fmt=FORMAT_COLORMAPPED))
        body = p.body()
        self.assertEqual(body[7], 1)                  # two colours: table size - 1
        data = zlib.decompress(body[8:])
        self.assertEqual(len(data), 2 * 3 + 2 * 12)   # RGB table, rows of 9 padded to 12
        with self.assertRaises(ValueError):
            many = np.full((1, 300, 4), 255, np.uint8)
            many[0, :, 0] = np.arange(300) % 256
            many[0, :, 1] = np.arange(300) // 256
            m.define(DefineBitsLossless(many, fmt=FORMAT_COLORMAPPED)).body()

    def test_sizes_are_checked(self):
        for shape in [(0, 4, 4), (4, 0, 4), (4, 4, 3), (70000, 1, 4)]:
            with self.assertRaises(ValueError):
                DefineBitsLossless(np.zeros(shape, np.uint8))


@unittest.skipUnless(shutil.which(CONVERT), "ImageMagick is not installed")
class ImageFiles(unittest.TestCase):
    def test_png_and_tga_read_by_imagemagick(self):
        pic = ramp(13, 7)
        for kind, data in (("png", png_bytes(pic)), ("tga", tga_bytes(pic))):
            with self.subTest(kind=kind):
                np.testing.assert_array_equal(magick_rgba(data, kind), pic.ravel())


class NativeImageTag(unittest.TestCase):
    def test_raw_body_is_the_header_then_the_file(self):
        m = Movie()
        img = m.define(NativeImage(bytes(range(256)) * 4, 32, 16, compressed=False))
        body = img.body()
        self.assertEqual(len(body), 11 + 1000 + 24)
        self.assertEqual(struct.unpack("<HHHBI", body[:11]), (img.id, 32, 16, 0, 1024))
        self.assertEqual(img.bytes()[:6], struct.pack("<HI", (200 << 6) | 0x3F, len(body)))

    def test_compressed_body_inflates_to_the_byte_count(self):
        m = Movie()
        data = png_bytes(ramp(32, 16))
        img = m.define(NativeImage(data, 32, 16, compressed=True))
        body = img.body()
        cid, w, h, flag, n = struct.unpack("<HHHBI", body[:11])
        self.assertEqual((flag, n), (1, len(data)))
        self.assertEqual(zlib.decompress(body[11:]), data)
        m.show_frame()
        self.assertEqual(check.compare_movie(m, m.bytes()), [])


if __name__ == "__main__":
    unittest.main()
