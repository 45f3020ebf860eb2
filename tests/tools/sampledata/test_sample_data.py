#!/usr/bin/env python3
"""The sample data folder keeper (tools/sampledata/sample_data.py) and the start-up pictures it
makes, read back with netpbm's tgatoppm as an independent reader.

    test_sample_data.py WORK_FOLDER [unittest arguments]
"""
import math
import os
import shutil
import subprocess
import sys
import unittest

import numpy

sys.dont_write_bytecode = True
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
KEEPER = os.path.join(ROOT, "tools", "sampledata", "sample_data.py")
PICTURES = os.path.join(ROOT, "tools", "sampledata", "make_startup_pictures.sh")
WORK = None

CELL_TOPS = [335, 368, 399, 431]


def keep(data):
    return subprocess.run([sys.executable, KEEPER, data], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          universal_newlines=True)


def read_tga(path):
    """The picture as rows top first of (r, g, b), decoded by netpbm."""
    ppm = subprocess.run(["tgatoppm", path], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, check=True).stdout
    # Header: P6, width, height, maximum, each after white space; then the samples.
    fields, position = [], 0
    while len(fields) < 4:
        while ppm[position:position + 1].isspace():
            position += 1
        end = position
        while not ppm[end:end + 1].isspace():
            end += 1
        fields.append(ppm[position:end])
        position = end
    width, height = int(fields[1]), int(fields[2])
    samples = numpy.frombuffer(ppm[position + 1:position + 1 + width * height * 3], dtype=numpy.uint8)
    return samples.reshape(height, width, 3).astype(int)


class Folder(unittest.TestCase):
    def setUp(self):
        self.root = os.path.join(WORK, self.id().rsplit(".", 1)[-1])
        shutil.rmtree(self.root, ignore_errors=True)
        os.makedirs(self.root)
        self.data = os.path.join(self.root, "data")


class SampleFolder(Folder):
    def test_fresh_folder_is_made_whole_and_a_second_run_changes_nothing(self):
        first = keep(self.data)
        self.assertEqual(0, first.returncode, first.stderr)
        self.assertIn("made the start-up pictures", first.stdout)
        self.assertIn("made the design tables", first.stdout)
        self.assertIn("made the menu movies", first.stdout)
        for path in ["menus/quillfen.tga", "menus/splash_final.tga", "PyData/ai_pyarray.bin", "manifest.txt",
                     "menus/ZRMenus_JP.swf", "menus/ZRMenus2_JP.swf", "menus/ZRHUD_JP.swf"]:
            self.assertTrue(os.path.isfile(os.path.join(self.data, path)), path)
        stamp = os.stat(os.path.join(self.data, "menus/quillfen.tga")).st_mtime_ns
        second = keep(self.data)
        self.assertEqual((0, "", ""), (second.returncode, second.stdout, second.stderr))
        self.assertEqual(stamp, os.stat(os.path.join(self.data, "menus/quillfen.tga")).st_mtime_ns)

    def test_every_sound_the_tables_name_is_a_short_silence(self):
        if not shutil.which("soxi") or not shutil.which("sox"):
            self.skipTest("sox is not installed")
        self.assertEqual(0, keep(self.data).returncode)
        with open(os.path.join(self.data, "manifest.txt")) as f:
            rows = [int(line.split()[2]) for line in f if line.startswith("table Sounds ")]
        self.assertEqual(1, len(rows))
        sounds = sorted(os.listdir(os.path.join(self.data, "sounds", "sfx")))
        # The game asks for the tables' names in lower case.
        self.assertEqual(["sound_%04d.wav" % row for row in range(rows[0])], sounds)
        for name in sounds[:3] + sounds[-1:]:
            path = os.path.join(self.data, "sounds", "sfx", name)
            info = subprocess.run(["soxi", path], stdout=subprocess.PIPE, universal_newlines=True, check=True).stdout
            self.assertIn("Sample Rate    : 22050", info)
            self.assertIn("Channels       : 1", info)
            self.assertIn("5512 samples", info)
            stat = subprocess.run(["sox", path, "-n", "stat"], stderr=subprocess.PIPE, universal_newlines=True).stderr
            self.assertRegex(stat, r"Maximum amplitude:\s+0\.0+\n")

    def test_missing_or_changed_files_remake_only_their_part(self):
        self.assertEqual(0, keep(self.data).returncode)
        cases = [
            ("missing table", lambda d: os.remove(os.path.join(d, "PyData/ai_pyarray.bin")),
             "PyData/ai_pyarray.bin", "sample data: made the design tables in %s (1 missing)"),
            ("truncated picture", lambda d: os.truncate(os.path.join(d, "menus/splash_final.tga"), 100),
             "menus/splash_final.tga", "sample data: made the start-up pictures in %s (1 changed)"),
            ("missing folder", lambda d: shutil.rmtree(os.path.join(d, "menus")),
             "menus/quillfen.tga", "sample data: made the menu fonts in %s (1 missing)\n"
             "sample data: made the menu movies in %s (3 missing)\n"
             "sample data: made the start-up pictures in %s (2 missing)"),
            ("truncated movie", lambda d: os.truncate(os.path.join(d, "menus/ZRHUD_JP.swf"), 100),
             "menus/ZRHUD_JP.swf", "sample data: made the menu movies in %s (1 changed)"),
        ]
        for name, damage, path, said in cases:
            with self.subTest(name):
                with open(os.path.join(self.data, path), "rb") as f:
                    whole = f.read()
                damage(self.data)
                run = keep(self.data)
                self.assertEqual(0, run.returncode, run.stderr)
                self.assertEqual(said.replace("%s", self.data) + "\n", run.stdout)
                with open(os.path.join(self.data, path), "rb") as f:
                    self.assertEqual(whole, f.read())

    def test_partial_folder_without_manifest_is_completed(self):
        # An older run command made the folder once and never looked again.
        os.makedirs(os.path.join(self.data, "menus"))
        with open(os.path.join(self.data, "menus", "quillfen.tga"), "wb") as f:
            f.write(b"old")
        with open(os.path.join(self.data, "notes.txt"), "w") as f:
            f.write("the user's own file")
        run = keep(self.data)
        self.assertEqual(0, run.returncode, run.stderr)
        self.assertTrue(os.path.isfile(os.path.join(self.data, "PyData", "ai_pyarray.bin")))
        self.assertGreater(os.path.getsize(os.path.join(self.data, "menus", "quillfen.tga")), 3)
        with open(os.path.join(self.data, "notes.txt")) as f:
            self.assertEqual("the user's own file", f.read())

    def test_path_in_the_way_is_reported_and_nothing_is_changed(self):
        cases = [
            ("data is a file", "data", "\"%s\" is in the way: the sample data needs a folder there"),
            ("a folder of it is a file", "data/menus", "\"%s\" is in the way: the sample data needs a folder there"),
            ("a file of it is a folder", "data/PyData/ai_pyarray.bin",
             "\"%s\" is in the way: the sample data needs a file there"),
        ]
        for name, blocker, said in cases:
            with self.subTest(name):
                shutil.rmtree(self.data, ignore_errors=True)
                if os.path.isfile(self.data):
                    os.remove(self.data)
                blocked = os.path.join(self.root, blocker)
                os.makedirs(os.path.dirname(blocked), exist_ok=True)
                if name.endswith("is a folder"):
                    os.makedirs(blocked)
                else:
                    with open(blocked, "w") as f:
                        f.write("mine")
                before = sorted(os.walk(self.root))
                run = keep(self.data)
                self.assertEqual(1, run.returncode)
                self.assertIn(said % blocked, run.stderr)
                self.assertIn("Move or remove it", run.stderr)
                self.assertEqual(before, sorted(os.walk(self.root)))


class StartupPictures(Folder):
    @classmethod
    def setUpClass(cls):
        data = os.path.join(WORK, "pictures")
        shutil.rmtree(data, ignore_errors=True)
        subprocess.run(["bash", PICTURES, data], check=True)
        cls.logo = read_tga(os.path.join(data, "menus", "quillfen.tga"))
        cls.splash = read_tga(os.path.join(data, "menus", "splash_final.tga"))

    def test_sizes_are_the_ones_the_game_draws(self):
        self.assertEqual((320, 480, 3), self.logo.shape)
        self.assertEqual((512, 512, 3), self.splash.shape)

    def test_pictures_are_drawings_not_flat_fields(self):
        for name, picture in [("logo", self.logo), ("splash", self.splash[:320, :480])]:
            colours = numpy.unique(picture.reshape(-1, 3), axis=0)
            self.assertGreater(len(colours), 200, name)
            # The title is drawn in gold: warm, bright pixels.
            gold = (picture[:, :, 0] > 180) & (picture[:, :, 1] > 140) & (picture[:, :, 2] < 140)
            self.assertGreater(int(gold.sum()), 1000, name)

    def test_the_title_is_upright_in_the_logo(self):
        # Rows top first: the gold of the title lies in the upper half, the mire below it.
        gold = (self.logo[:, :, 0] > 180) & (self.logo[:, :, 1] > 140) & (self.logo[:, :, 2] < 140)
        rows = numpy.nonzero(gold.any(axis=1))[0]
        self.assertLess(rows.mean(), 160)
        self.assertLess(int(self.logo[300, 10].sum()), int(self.logo[310, 240].sum()) + 200)

    def test_animation_cells_show_a_dot_stepping_round(self):
        cells = []
        for k in range(13):
            left, top = 346 + 32 * (k % 4), CELL_TOPS[k // 4]
            cells.append(self.splash[top:top + 30, left:left + 30])
        for k, cell in enumerate(cells):
            brightness = cell.sum(axis=2)
            ys, xs = numpy.nonzero(brightness >= brightness.max() - 30)
            angle = math.degrees(math.atan2(ys.mean() - 14.5, xs.mean() - 14.5))
            expected = -90 + 360 * k / 13
            difference = (angle - expected + 180) % 360 - 180
            self.assertLess(abs(difference), 12, "cell %d at %.1f degrees" % (k, angle))
        for a in range(13):
            for b in range(a + 1, 13):
                self.assertFalse(numpy.array_equal(cells[a], cells[b]), "cells %d and %d" % (a, b))

    def test_the_animation_corner_of_the_splash_is_dark(self):
        # The game draws the animation over the splash at x 440-470, y 10-40.
        self.assertLess(int(self.splash[10:40, 440:470].max()), 40)

    def test_test_pattern_keeps_its_flat_fields(self):
        pattern = os.path.join(self.root, "pattern")
        subprocess.run(["bash", PICTURES, "--test-pattern", pattern], check=True)
        logo = read_tga(os.path.join(pattern, "menus", "quillfen.tga"))
        splash = read_tga(os.path.join(pattern, "menus", "splash_final.tga"))
        self.assertTrue((logo == [200, 40, 40]).all())
        self.assertTrue((splash[:320, :480] == [40, 40, 200]).all())
        for k in range(13):
            left, top = 346 + 32 * (k % 4), CELL_TOPS[k // 4]
            self.assertTrue((splash[top:top + 30, left:left + 30] == [0, 20 * k + 10, 0]).all(), k)


if __name__ == "__main__":
    WORK = os.path.abspath(sys.argv[1])
    unittest.main(argv=[sys.argv[0]] + sys.argv[2:])
