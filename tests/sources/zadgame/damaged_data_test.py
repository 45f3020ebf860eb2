#!/usr/bin/env python3
"""The game executable started off-screen on copies of the sample data with one menu movie or
the menus' font damaged: it must not stay on a black window for ever, but end with a message
that names the file and the cause, and a non-zero exit status.

    damaged_data_test.py GAME_EXECUTABLE WORK_FOLDER [unittest arguments]
"""
import os
import shutil
import sys
import time
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import run_game_test as game  # noqa: E402  (the game run in its folder)
GAME = None
WORK = None
CANNOT_START = "the game cannot start"


def truncate_to_half(path):
    os.truncate(path, os.path.getsize(path) // 2)


def empty(path):
    open(path, "wb").close()


def zero(path):
    size = os.path.getsize(path)
    with open(path, "wb") as f:
        f.write(bytes(size))


class GameDies(game.Run):
    """The game run off-screen in its folder until it ends by itself (or the deadline, then
    Ctrl-C)."""

    def __init__(self, folder):
        super().__init__(folder, {"EGL_PLATFORM": "surfaceless"})

    def end(self, seconds):
        """The exit status once the game has ended by itself; None when it was still running
        after the time (it is then stopped)."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline and self.process.poll() is None:
            time.sleep(0.1)
        status = self.process.poll()
        self.stop()
        return status


class DamagedMenus(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.sample = os.path.join(WORK, "damaged-sample")
        shutil.rmtree(cls.sample, ignore_errors=True)
        game.keep_sample(cls.sample)

    def test_a_damaged_movie_or_font_ends_the_game_naming_the_file_and_the_cause(self):
        # (file, damage, the cause as the message gives it). A movie that does not load is
        # named with the reader's first word on it (what is wrong with the bytes), not with the
        # line that only says it did not load.
        not_loaded = "the movie is damaged and does not load (movie: "
        cases = [("menus/ZRMenus_JP.swf", truncate_to_half, "the movie is damaged"),
                 ("menus/ZRMenus_JP.swf", empty, not_loaded + "0 bytes is too short for a header)"),
                 ("menus/ZRMenus_JP.swf", zero, not_loaded + "not an SWF file"),
                 ("menus/ZRMenus2_JP.swf", zero, not_loaded + "not an SWF file"),
                 ("menus/ZRHUD_JP.swf", truncate_to_half, "the movie is damaged"),
                 ("Komatuna P.ttf", truncate_to_half, "Komatuna P.ttf: the font"),
                 ("Komatuna P.ttf", zero, "Komatuna P.ttf: the font cannot be read")]
        for number, (name, damage, cause) in enumerate(cases):
            with self.subTest(file=name, damage=damage.__name__):
                folder = os.path.join(WORK, "damaged-%d" % number)
                shutil.rmtree(folder, ignore_errors=True)
                shutil.copytree(self.sample, os.path.join(folder, "data"))
                try:
                    os.link(GAME, os.path.join(folder, "zadgame"))
                except OSError:
                    shutil.copy2(GAME, os.path.join(folder, "zadgame"))
                damage(os.path.join(folder, "data", name))
                run = GameDies(folder)
                status = run.end(120)
                err = run.stderr()
                with open(os.path.join(folder, "stderr.txt"), "w") as f:
                    f.write(err)
                self.assertIsNotNone(status, "the game went on:\n" + err)
                self.assertNotEqual(0, status, err)
                lines = [line for line in err.splitlines() if CANNOT_START in line]
                self.assertEqual(1, len(lines), err)
                self.assertIn(name, lines[0])
                self.assertIn(cause, lines[0])


if __name__ == "__main__":
    GAME = os.path.abspath(sys.argv[1])
    WORK = os.path.abspath(sys.argv[2])
    unittest.main(argv=[sys.argv[0]] + sys.argv[3:])
