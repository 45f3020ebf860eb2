#!/usr/bin/env python3
"""The intro movie in the game as a user sees it, on a virtual X display: a new game plays the
trailer of the chosen language full screen, a tap ends it
and the loading screen follows, Ctrl-C ends the game; without the movie file the game goes
straight to the loading screen and says why on standard error.

    run_trailer_test.py GAME_EXECUTABLE WORK_FOLDER [unittest arguments]

The game runs as in run_game_test.py, whose helpers this uses.
"""
import contextlib
import os
import subprocess
import sys
import time
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import run_game_test as game  # noqa: E402

TRAILER = "ZR_TRAILER_SUB-EN.mp4"
# The trailer's white subtitle line runs along the bottom of the landscape picture (rows
# 276..296).
SUBTITLE_ROWS = (276, 296)


def trailer(shot):
    """The subtitle's white letters along the picture's bottom, and nothing of the menus."""
    white = game.count(shot, (40, 440), SUBTITLE_ROWS, lambda p: min(p) > 220)
    return white > 150 and not game.main_menu(shot) and not game.loaded(shot)


def read_subtitle(shot, folder):
    """What tesseract reads as one line on the subtitle's strip of the picture (rows 264..308),
    enlarged twice. The pictures stay in the folder."""
    picture = os.path.join(folder, "trailer.ppm")
    game.movie_ppm(shot, picture)
    strip = os.path.join(folder, "trailer-subtitle.png")
    subprocess.run(["convert", picture, "-crop", "480x44+0+264", "+repage", "-resize", "200%",
                    strip], check=True)
    # One thread: on a loaded machine OpenMP's waiting threads only slow it down.
    read = subprocess.run(["tesseract", strip, "-", "--psm", "7", "-l", "eng"], stdout=subprocess.PIPE,
                          stderr=subprocess.DEVNULL, universal_newlines=True,
                          env=dict(os.environ, OMP_THREAD_LIMIT="1"))
    return read.stdout


class TrailerRun(game.GameRun):
    def reach_the_name_entry(self, screen):
        # The game's start-up: minutes on a machine whose every core is busy, as in run_game_test.py.
        screen.wait_for("the splash menu", game.splash, 180)
        screen.tap(240, 160)
        screen.wait_for("the main menu", game.main_menu)
        screen.tap(335, 259)       # save slot 2
        time.sleep(0.5)
        screen.tap(130, 158)       # New game
        screen.wait_for("the class selection", game.class_selection)
        screen.tap(411, 296)       # Choose
        screen.wait_for("the name entry", game.name_entry)
        screen.xdotool("mousemove", *game.landscape(240, 160, screen.view))
        screen.xdotool("type", "--delay", 120, "Rowan")
        time.sleep(0.5)

    @contextlib.contextmanager
    def name_confirmed(self, *tools):
        """Starts the game on its own X display, enters a name and confirms it with Return;
        gives the screen and the run, and takes the display down afterwards."""
        server, display = self.x_display("Xvfb", "import", "xdotool", *tools)
        started = []
        screen = game.Screen(self, display, lambda: started[0])
        try:
            started.append(self.start(DISPLAY=display))
            self.reach_the_name_entry(screen)
            screen.xdotool("key", "Return")
            yield screen, started[0]
        finally:
            server.terminate()
            server.wait()

    def test_new_game_shows_the_trailer_with_its_subtitle_until_a_tap_then_the_loading_screen(self):
        with self.name_confirmed("tesseract") as (screen, run):
            entered = time.monotonic()
            shot = screen.wait_for("the trailer", trailer, 30)
            screen.tap(240, 160)
            screen.wait_for("the end of the trailer", lambda s: not trailer(s), 30)
            gone = time.monotonic()
            screen.wait_for("the loading screen", game.loaded, 60)
            status = run.stop()
        self.assertEqual(0, status, run.stderr())
        # The 8 s movie did not play to its end: the tap ended it.
        self.assertLess(gone - entered, 7.5)
        # The subtitle in the chosen language (English), read on the landscape picture's bottom.
        text = read_subtitle(shot, self.folder).lower()
        self.assertIn("catacombs", text, "tesseract read: " + text)
        self.assertNotIn("CIN:", run.stderr())

    def test_ctrl_c_during_the_trailer_ends_the_game(self):
        with self.name_confirmed() as (screen, run):
            screen.wait_for("the trailer", trailer, 30)
            # A movie that took the quit for itself played on and left the game running.
            status = run.stop()
        self.assertEqual(0, status, run.stderr())

    def test_without_the_movie_file_the_new_game_goes_straight_to_the_loading_screen(self):
        os.remove(os.path.join(self.data, "video", TRAILER))
        with self.name_confirmed() as (screen, run):
            screen.wait_for("the loading screen", game.loaded, 60)
            status = run.stop()
        self.assertEqual(0, status, run.stderr())
        # One line naming the file and FFmpeg's reason.
        lines = [line for line in run.stderr().splitlines() if line.startswith("CIN: ")]
        self.assertEqual(1, len(lines), run.stderr())
        self.assertIn('CIN: cannot play "' + self.folder, lines[0])
        self.assertIn("/data/video/" + TRAILER + '": cannot be opened as a movie (No such file or directory)', lines[0])


if __name__ == "__main__":
    game.GAME = os.path.abspath(sys.argv[1])
    game.WORK = os.path.abspath(sys.argv[2])
    unittest.main(argv=[sys.argv[0]] + sys.argv[3:])
