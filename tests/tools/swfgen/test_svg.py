"""The SVG references, drawn by rsvg-convert and read back by ImageMagick: fills land on
the side of each edge the SWF edge model gives them."""
import os
import shutil
import subprocess
import tempfile
import unittest

import numpy as np

import support  # noqa: F401
from swfgen import corpus
from swfgen.records import FillStyle
from swfgen.shapes import Shape
from swfgen.svg import movie_svg, shape_svg

RSVG = "/usr/bin/rsvg-convert"
CONVERT = "/usr/bin/convert"
BACKDROP = (32, 32, 48)


def render(svg):
    """(height, width, 4) pixels of the SVG as rsvg-convert draws it."""
    with tempfile.TemporaryDirectory() as d:
        src, png = os.path.join(d, "a.svg"), os.path.join(d, "a.png")
        with open(src, "w", encoding="utf-8") as f:
            f.write(svg)
        subprocess.run([RSVG, src, "-o", png], check=True)
        size = subprocess.run(["/usr/bin/identify", "-format", "%w %h", png],
                              stdout=subprocess.PIPE, check=True).stdout.split()
        raw = subprocess.run([CONVERT, png, "-depth", "8", "rgba:-"], stdout=subprocess.PIPE,
                             check=True).stdout
    w, h = int(size[0]), int(size[1])
    return np.frombuffer(raw, np.uint8).reshape(h, w, 4)


@unittest.skipUnless(shutil.which(RSVG) and shutil.which(CONVERT), "rsvg-convert or ImageMagick missing")
class Svg(unittest.TestCase):
    def probe(self, pic, points):
        for (x, y), want in points:
            with self.subTest(point=(x, y)):
                self.assertEqual(tuple(pic[y, x, :3]), want)

    def test_holes_shared_edges_and_touching_outlines(self):
        movie, _ = corpus.build("shape_holes")
        pic = render(movie_svg(movie))
        red, green = (255, 0, 0), (0, 255, 0)
        self.probe(pic, [((40, 40), red), ((120, 120), BACKDROP), ((200, 200), red),
                         ((260, 60), red), ((420, 60), green), ((460, 60), BACKDROP),
                         ((265, 250), green), ((335, 250), green), ((300, 215), BACKDROP),
                         ((300, 285), BACKDROP)])

    def test_clockwise_outline_fills_on_fill1_and_counter_clockwise_on_fill0(self):
        for fill0, walk in ((False, [(0, 0), (200, 0), (200, 200), (0, 200)]),
                            (True, [(0, 0), (0, 200), (200, 200), (200, 0)])):
            s = Shape()
            f = s.add_fill(FillStyle.solid((0, 0, 255)))
            s.polygon([(x * 20, y * 20) for x, y in walk], fill1=None if fill0 else f,
                      fill0=f if fill0 else None)
            pic = render(shape_svg(s, 240, 240))
            with self.subTest(fill0=fill0):
                self.assertEqual(tuple(pic[100, 100]), (0, 0, 255, 255))
                self.assertEqual(pic[220, 220, 3], 0)

    def test_gradient_ends_follow_the_gradient_square(self):
        movie, _ = corpus.build("shape_gradients")
        pic = render(movie_svg(movie)).astype(int)
        left, right = pic[80, 22, :3], pic[80, 178, :3]
        self.assertGreater(left[0], 200)
        self.assertLess(left[2], 40)
        self.assertGreater(right[2], 200)
        self.assertLess(right[0], 40)


if __name__ == "__main__":
    unittest.main()
