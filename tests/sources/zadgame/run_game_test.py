#!/usr/bin/env python3
"""The game executable as a user runs it: its data folder beside it, no display or an X display,
its messages on standard error, Ctrl-C to stop it.

    run_game_test.py GAME_EXECUTABLE WORK_FOLDER [unittest arguments]

Each test gives the game a folder of its own: a hard link (or copy) of the executable beside a
sample data folder made by tools/sampledata/sample_data.py, damaged where the test says.
"""
import math
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import threading
import time
import unittest

sys.dont_write_bytecode = True
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
KEEPER = os.path.join(ROOT, "tools", "sampledata", "sample_data.py")
GAME = None
WORK = None
OFFSCREEN = "no display: drawing off-screen"
DECODE_SAVE = os.path.join(ROOT, "tests", "sources", "Game", "Menus", "Commands", "decode_save.py")
# The slot's level, experience, inventory, quests and level states, read with struct.
DECODE_PLAY = os.path.join(ROOT, "tests", "sources", "Core", "App", "decode_first_level_save.py")
sys.path.insert(0, os.path.join(ROOT, "tools", "screens"))
import level_view  # noqa: E402  (the level camera's model and tap-to-move walking)
# Where the window shows each movie point, in every window mode; screenshots that know their mode.
from window_view import LANDSCAPE, View, pixel, save_ppm, movie_ppm  # noqa: E402,F401
import window_view  # noqa: E402
# The level a new game starts in (the sample's first level).
NEW_GAME_LEVEL = "001_CATACOMBS"
# Seconds a game may take to end after Ctrl-C before the test calls it stuck.
EXIT_DEADLINE = 300
# What the game says last on standard error, however it ends after it has run.
EXIT_LINE = "Mirefall has ended"
# Seconds a game may take to be gone after SIGTERM or its X server's end: it ends at once or
# after its usual clean-up, so a game still there is stuck (it was found waiting for ever).
GONE_DEADLINE = 60


def keep_sample(data):
    """A sample data folder kept at data by tools/sampledata/sample_data.py: a copy of the tests'
    kept sample (ZAD_SAMPLE_DATA, see tests/CMakeLists.txt) where there is one, which the keeper
    checks; otherwise made from nothing."""
    kept = os.environ.get("ZAD_SAMPLE_DATA")
    subprocess.run([sys.executable, KEEPER] + (["--from", kept] if kept else []) + [data], check=True,
                   stdout=subprocess.DEVNULL)


def screenshot(display, view=LANDSCAPE):
    """The screen of the window in the view as a screenshot that knows its view, or None."""
    return window_view.screenshot(display, view)


def start_xvfb(view=LANDSCAPE):
    """A virtual X display of its own whose screen is the view's window: Xvfb picks a display
    number that is free (tests run side by side) and reports it. The server and the display
    name; None for the name when the server did not start."""
    return window_view.start_xvfb(view)


def near(a, b, tolerance):
    return all(abs(p - q) <= tolerance for p, q in zip(a, b))


def count(shot, xs, ys, test):
    """Pixels of the movie area (x range, y range) that pass the test, in any view."""
    return sum(1 for y in range(*ys) for x in range(*xs) if test(pixel(shot, x, y)))


def changed(a, b, xs, ys):
    """Pixels of the movie area that differ between two screenshots by more than a shade."""
    if a is None or b is None:
        return 0
    return sum(1 for y in range(*ys) for x in range(*xs) if not near(pixel(a, x, y), pixel(b, x, y), 24))


def landscape(x, y, view=LANDSCAPE):
    """The window point (for the X pointer) of the landscape movie point (x, y) in the view."""
    return view.window_point(x, y)


def table_row(names_file, name):
    """The row of a name in a design table's names file (a 32-bit count, then per row a 32-bit
    length and the bytes), read with struct; -1 when it is not there."""
    with open(names_file, "rb") as f:
        data = f.read()
    (rows,) = struct.unpack_from("<I", data, 0)
    at = 4
    for row in range(rows):
        (n,) = struct.unpack_from("<I", data, at)
        if data[at + 4:at + 4 + n] == name.encode():
            return row
        at += 4 + n
    return -1


# The sample menus' colours: the buttons' teal and the gold of titles, prompts and bars.
TEAL = (36, 92, 108)
GOLD = (236, 192, 96)


def splash(shot):
    """The splash menu: the moon centred at movie (406, 60)."""
    return count(shot, (386, 426), (40, 80), lambda p: near(p, (236, 222, 170), 24)) > 900


def language_menu(shot):
    """The language menu: its six teal buttons of movie (70..410, 96..232), no moon."""
    return count(shot, (80, 400), (104, 224), lambda p: near(p, TEAL, 12)) > 15000 and not splash(shot)


def main_menu(shot):
    """The main menu: the four teal buttons of movie (40..220, 96..272)."""
    return count(shot, (40, 220), (96, 272), lambda p: near(p, TEAL, 12)) > 12000


def class_selection(shot):
    """"Choose" at movie (356..466, 280..312) and the right arrow at (418..466, 110..174)."""
    return (count(shot, (356, 466), (280, 312), lambda p: near(p, TEAL, 12)) > 2000 and
            count(shot, (418, 466), (110, 174), lambda p: near(p, TEAL, 12)) > 1500)


def left_arrow(shot):
    """The class selection's left arrow at movie (14..62, 110..174), shown from the second class on."""
    return count(shot, (14, 62), (110, 174), lambda p: near(p, TEAL, 12)) > 1500


def options_menu(shot):
    """The options' teal buttons along movie (190..290, 254..286)."""
    return count(shot, (190, 290), (254, 286), lambda p: near(p, TEAL, 12)) > 1500


def display_bars(shot):
    """The in-game display's health (red) and mana (blue) bars of movie (52..178, 10..34)."""
    red = count(shot, (52, 178), (10, 24), lambda p: near(p, (204, 52, 52), 24))
    blue = count(shot, (52, 178), (20, 34), lambda p: near(p, (60, 116, 224), 24))
    return red > 200 and blue > 200


# The character-menu button's image (right-handed display, movie (14..40, 14..40)): beside the
# figure drawn on it, its idle blue, or amber while a level-up waits to be looked at.
CUE_POINTS = ((17, 24), (37, 24))
CUE_IDLE, CUE_LEVEL_UP = (44, 70, 96), (200, 150, 50)


def level_up_cue(shot):
    return all(near(pixel(shot, x, y), CUE_LEVEL_UP, 40) for x, y in CUE_POINTS)


def idle_cue(shot):
    return all(near(pixel(shot, x, y), CUE_IDLE, 30) for x, y in CUE_POINTS)


def character_menu(shot):
    """The character menu's five tabs along movie (6..436, 6..38)."""
    return count(shot, (6, 436), (8, 36), lambda p: near(p, TEAL, 12)) > 6000


def menu_tip(shot):
    """A tip over the character menu: its "Next" button at movie (320..376, 196..226) on the
    tip's dark box."""
    return (count(shot, (322, 374), (198, 224), lambda p: near(p, TEAL, 12)) > 600 and
            count(shot, (100, 300), (180, 230), lambda p: near(p, (24, 40, 70), 14) or near(p, (30, 36, 66), 14))
            > 3000)


def character_sheet(shot):
    """The character sheet: its five small tabs along movie (214..474, 56..84)."""
    return count(shot, (214, 474), (58, 82), lambda p: near(p, TEAL, 12)) > 3000


def hero_moved(a, b):
    """Points about the middle of the level's view that are the rogue's green in one screenshot
    and not in the other: its pose changing, whatever else moves in the view."""
    if a is None or b is None:
        return 0
    return sum(1 for y in range(60, 260) for x in range(120, 360)
               if level_view.hero_colour(pixel(a, x, y)) != level_view.hero_colour(pixel(b, x, y)))


def rogue_in_view(shot):
    """The pixels of the rogue's green box about the middle of the level's view."""
    return count(shot, (120, 360), (60, 260), level_view.hero_colour)


# The rogue standing under the level camera shows some 1,200 to 1,300 green pixels: it is in
# view when some 40 % of them show, whatever its pose.
ROGUE_SEEN = 500


def name_entry(shot):
    """The screen's keyboard: three rows of teal keys from movie y 104."""
    return count(shot, (30, 450), (104, 220), lambda p: near(p, TEAL, 12)) > 15000


def loaded(shot):
    """The progress bar of movie (90..390, 226..238) full of gold."""
    return all(near(pixel(shot, x, 231), GOLD, 24) for x in (96, 240, 384))


def prompt_shows(shot):
    """The loading screen's blinking "Tap to continue" in gold along movie (100..380, 252..276)."""
    return count(shot, (100, 380), (252, 276), lambda p: near(p, GOLD, 40)) > 100


def read_words(shot, folder, name, area=None):
    """What tesseract reads on a screenshot, enlarged three times: once as it is, once in grey,
    inverted and cut at a threshold (light letters on the teal buttons read better dark on
    white). The landscape window shows the movie upright and is read as it is; a portrait one
    is first redrawn a pixel per movie pixel. An area of the landscape movie (x, y, width,
    height) limits the reading to it. The pictures stay in the folder."""
    view = shot.view
    picture = os.path.join(folder, name + ".ppm")
    if view.portrait:
        movie_ppm(shot, picture)
        scale, left, top = 1, 0, 0
    else:
        save_ppm(shot, picture)
        scale, left, top = view.scale, view.left, view.top
    if area:
        crop = ["-crop", "%dx%d+%d+%d" % (area[2] * scale, area[3] * scale, left + area[0] * scale,
                                          top + area[1] * scale), "+repage"]
    else:
        crop = ["-crop", "%dx%d+%d+%d" % (480 * scale, 320 * scale, left, top), "+repage"]
    enlarge = "%d%%" % (300 // scale if scale < 3 else 100)
    text = ""
    for suffix, prepare in (("as-shown", []),
                            ("threshold", ["-colorspace", "Gray", "-negate", "-threshold", "45%"])):
        turned = os.path.join(folder, "%s-%s.png" % (name, suffix))
        subprocess.run(["convert", picture] + crop + ["-resize", enlarge] + prepare + [turned], check=True)
        read = subprocess.run(["tesseract", turned, "-", "--psm", "11", "-l", "eng"],
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, universal_newlines=True)
        text += read.stdout + "\n"
    return text


# What a screen must never show: the text writer's stand-ins for unwritten entries ("EN Menu 43",
# "GAMEPLAYMENUS_STR_0043"), codes the game fills in ("^d", "^s"), markup drawn as characters and
# options without a label. Each is several characters that OCR noise does not make up.
RAW_TEXT = re.compile(r"\b(?:EN|ENG|FR|DE|IT|ES) (?:Trophy|Items|Menu|Common|Powers|Dialog|Quests|Hints|Levels) \d+"
                      r"|_STR_\d|\^[ds]\b|</?font\b|NOLABEL", re.IGNORECASE)


def raw_texts(text):
    """The raw texts (RAW_TEXT) in a reading."""
    return RAW_TEXT.findall(text)


def decode(save_file):
    """The lines of a save file as decode_save.py reads it with struct."""
    return subprocess.run([sys.executable, DECODE_SAVE, save_file], stdout=subprocess.PIPE,
                          universal_newlines=True).stdout.splitlines()


class Screen:
    """A running game's X display, driven by real X input (xdotool) and watched by screenshots,
    its window in the view (the upright landscape window at scale 1 by default)."""

    def __init__(self, case, display, run, view=LANDSCAPE):
        self.case, self.display, self.run, self.view = case, display, run, view

    def shot(self):
        return screenshot(self.display, self.view)

    def xdotool(self, *args):
        subprocess.run(["xdotool"] + [str(a) for a in args], env=dict(os.environ, DISPLAY=self.display),
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def tap(self, x, y):
        """A tap at a landscape movie point, by the X pointer where the window shows it."""
        wx, wy = landscape(x, y, self.view)
        self.xdotool("mousemove", wx, wy, "click", 1)

    def shows(self, test, seconds):
        """Whether a screenshot passes the test within the time."""
        end = time.monotonic() + seconds
        while time.monotonic() < end and self.run().process.poll() is None:
            shot = self.shot()
            if shot is not None and test(shot):
                return True
            time.sleep(0.25)
        return False

    def turn_to_the_second_class(self):
        """The class selection's right arrow, until the hall has turned to the second class and
        the left arrow shows: a tap the screen took before it was ready is given again."""
        for _ in range(3):
            self.tap(442, 142)
            if self.shows(left_arrow, 5):
                break
        self.wait_for("the second class", left_arrow)
        time.sleep(1.0)

    def new_game_of_the_rogue_rowan(self, loading_seconds):
        """From the main menu: save slot 2, a new game of the second class (the rogue) named
        "Rowan", typed; waits for the loaded level's loading screen."""
        self.tap(335, 259)       # save slot 2
        time.sleep(0.5)
        self.tap(130, 158)       # New game
        self.wait_for("the class selection", class_selection)
        self.turn_to_the_second_class()
        self.tap(411, 296)       # Choose
        self.wait_for("the name entry", name_entry)
        self.xdotool("mousemove", *landscape(240, 160, self.view))
        self.xdotool("type", "--delay", 120, "Rowan")
        time.sleep(0.5)
        self.xdotool("key", "Return")
        self.wait_for("the loaded level's loading screen", loaded, loading_seconds)

    def wait_for(self, what, test, seconds=60):
        """The first screenshot that passes the test; the case fails after the time or the game's end."""
        end = time.monotonic() + seconds
        shot = None
        while time.monotonic() < end and self.run().process.poll() is None:
            shot = self.shot() or shot
            if shot is not None and test(shot):
                return shot
            time.sleep(0.25)
        # The last screenshot beside the test, for a look.
        if shot is not None:
            save_ppm(shot, os.path.join(self.case.folder, "last-screenshot.ppm"))
        self.case.fail("%s never showed; the game said:\n%s" % (what, self.run().stderr()))


class X:
    """A few calls of the X library through ctypes, on a connection of the test's own."""

    def __init__(self, display):
        import ctypes
        self.lib = ctypes.CDLL("libX11.so.6")
        self.lib.XOpenDisplay.restype = ctypes.c_void_p
        self.lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        for name in ("XCloseDisplay", "XSync", "XDestroyWindow", "XSetScreenSaver", "XGetScreenSaver",
                     "XKillClient"):
            getattr(self.lib, name).argtypes = None
        self.connection = ctypes.c_void_p(self.lib.XOpenDisplay(display.encode()))
        self.ctypes = ctypes

    def close(self):
        if self.connection:
            self.lib.XCloseDisplay(self.connection)
            self.connection = None


class ScreenSaver(X):
    """The X screen saver's time-out, set to a known value first. The test's connection also
    keeps the server from resetting its settings when the game's connections close."""
    TIMEOUT = 345

    def __init__(self, display):
        X.__init__(self, display)
        c = self.ctypes
        self.lib.XSetScreenSaver(self.connection, c.c_int(self.TIMEOUT), c.c_int(60), c.c_int(1), c.c_int(1))
        self.lib.XSync(self.connection, c.c_int(0))

    def timeout(self):
        c = self.ctypes
        values = [c.c_int(-1) for _ in range(4)]
        self.lib.XGetScreenSaver(self.connection, *[c.byref(v) for v in values])
        return values[0].value


class Run:
    """The game running in its folder; stderr and stdout are collected as they come."""

    def __init__(self, folder, env_changes, arguments=()):
        env = dict(os.environ)
        # The test environment puts SDL off-screen; here the game must choose by itself.
        for name in ("DISPLAY", "SDL_VIDEODRIVER", "EGL_PLATFORM"):
            env.pop(name, None)
        env["SDL_AUDIODRIVER"] = "dummy"
        for name, value in env_changes.items():
            if value is None:
                env.pop(name, None)
            else:
                env[name] = value
        self.process = subprocess.Popen([os.path.join(folder, "zadgame")] + list(arguments), cwd=folder, env=env,
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.err, self.out = [], []
        self.readers = [threading.Thread(target=self._collect, args=(self.process.stderr, self.err)),
                        threading.Thread(target=self._collect, args=(self.process.stdout, self.out))]
        for reader in self.readers:
            reader.start()

    @staticmethod
    def _collect(stream, into):
        for line in iter(stream.readline, b""):
            into.append(line.decode("latin-1"))

    def stderr(self):
        return "".join(self.err)

    def wait_for(self, texts, seconds):
        """True once every text is in standard error; False after the time or the game's end."""
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            if all(t in self.stderr() for t in texts):
                return True
            if self.process.poll() is not None:
                break
            time.sleep(0.05)
        return all(t in self.stderr() for t in texts)

    def main_thread_schedule(self):
        """The seconds the game's main thread has run and has waited for a processor so far
        (the kernel's scheduling counts), or None where the kernel keeps none."""
        try:
            with open("/proc/%d/task/%d/schedstat" % (self.process.pid, self.process.pid)) as f:
                ran, waited = f.read().split()[:2]
        except (OSError, ValueError):
            return None
        return int(ran) / 1e9, int(waited) / 1e9

    def stop(self, signal_number=signal.SIGINT):
        """Sends the signal (Ctrl-C by default); returns the exit status, None if it went on."""
        if self.process.poll() is None:
            self.process.send_signal(signal_number)
        try:
            # The game leaves its loop at once; its exit, LeakSanitizer's pass over the heap
            # included, takes seconds on a machine whose every core is busy.
            status = self.process.wait(timeout=EXIT_DEADLINE)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            status = None
        for reader in self.readers:
            reader.join()
        self.process.stdout.close()
        self.process.stderr.close()
        return status


class GameRun(unittest.TestCase):
    def setUp(self):
        self.folder = os.path.join(WORK, self.id().rsplit(".", 1)[-1])
        shutil.rmtree(self.folder, ignore_errors=True)
        os.makedirs(self.folder)
        target = os.path.join(self.folder, "zadgame")
        try:
            os.link(GAME, target)
        except OSError:
            shutil.copy2(GAME, target)
        self.data = os.path.join(self.folder, "data")
        # Each test has its own folder: ctest runs them side by side.
        keep_sample(self.data)
        self.runs = []

    def tearDown(self):
        for number, run in enumerate(self.runs):
            if run.process.poll() is None:
                run.stop(signal.SIGKILL)
            # What the game said, beside the test's folder, for a look after a failure.
            with open(os.path.join(self.folder, "game-%d-stderr.txt" % number), "w") as f:
                f.write(run.stderr())

    def x_display(self, *tools, view=LANDSCAPE):
        """A virtual X display for a game window in the view (its screen the window's size): the
        test is skipped when a tool is missing, and fails when Xvfb does not start. Answers the
        server and the display's name."""
        for tool in tools:
            if not shutil.which(tool):
                self.skipTest(tool + " is not installed")
        server, display = start_xvfb(view)
        if display is None:
            server.wait()
            self.fail("Xvfb did not start")
        return server, display

    def start(self, arguments=(), **env_changes):
        run = Run(self.folder, env_changes, arguments)
        self.runs.append(run)
        return run

    def table(self, name):
        return os.path.join(self.data, "PyData", name)

    def test_damaged_design_tables_are_named_on_stderr(self):
        tables = sorted(n for n in os.listdir(os.path.join(self.data, "PyData")) if n.endswith("_pyarray.bin"))
        garbage, empty, truncated, huge, missing = tables[0], tables[1], tables[2], tables[3], tables[4]
        with open(self.table(garbage), "wb") as f:
            f.write(b"\xff\xfe garbage, not a design table \x00\x01" * 3)
        open(self.table(empty), "wb").close()
        os.truncate(self.table(truncated), os.path.getsize(self.table(truncated)) // 2)
        with open(self.table(huge), "wb") as f:
            f.write(os.urandom(4096) * 5120)  # 20 MB
        os.remove(self.table(missing))
        expected = [garbage, empty, truncated, huge, "ERROR LOADING \"PyData/%s\"" % missing]
        run = self.start()
        seen = run.wait_for(expected, 90)
        status = run.stop()
        self.assertTrue(seen, "missing from stderr: %s\n%s" % ([t for t in expected if t not in run.stderr()],
                                                               run.stderr()))
        self.assertEqual(0, status, run.stderr())

    def test_damaged_startup_pictures_are_named_on_stderr(self):
        logo = os.path.join(self.data, "menus", "quillfen.tga")
        os.truncate(logo, os.path.getsize(logo) // 3)
        with open(os.path.join(self.data, "menus", "splash_final.tga"), "wb") as f:
            f.write(b"not a picture" * 100)
        expected = ["TGA file ends before its last pixel, the rest is black: data/menus/quillfen.tga",
                    "Could not load texture: ./data/menus/splash_final.tga"]
        run = self.start()
        seen = run.wait_for(expected, 60)
        status = run.stop()
        self.assertTrue(seen, run.stderr())
        self.assertEqual(0, status, run.stderr())

    def test_offscreen_run_says_so_once_and_ctrl_c_ends_it(self):
        run = self.start()
        self.assertTrue(run.wait_for([OFFSCREEN], 30), run.stderr())
        # Past the logo and the start-up steps.
        time.sleep(4)
        self.assertIsNone(run.process.poll(), run.stderr())
        status = run.stop()
        self.assertEqual(0, status, run.stderr())
        err = run.stderr()
        self.assertEqual(1, err.count(OFFSCREEN), err)
        self.assertIn("press Ctrl-C to stop it", err)
        self.assertIn("README.md", err)
        # The sample folder is complete: nothing is said about its pictures, tables or sounds.
        lines = [line for line in err.splitlines()
                 if any(part in line for part in ("menus/", "PyData", "text/", "sounds/", "ERROR", "failed",
                                                  "Unable", "not found"))]
        self.assertEqual([], lines)

    def test_without_a_sound_device_the_game_says_once_that_sound_is_off(self):
        # SDL left to find the machine's sound device, with every way to one closed: no sound
        # server, an empty ALSA configuration, no OSS device.
        empty = os.path.join(self.folder, "empty-alsa.conf")
        open(empty, "w").close()
        run = self.start(SDL_AUDIODRIVER=None, PULSE_SERVER="unix:" + os.path.join(self.folder, "no-server"),
                         ALSA_CONFIG_PATH=empty, AUDIODEV=os.path.join(self.folder, "no-dsp"))
        said = run.wait_for([OFFSCREEN, "sound is off"], 60)
        # Past the logo, into the menus that play music.
        time.sleep(4)
        alive = run.process.poll() is None
        status = run.stop()
        err = run.stderr()
        self.assertTrue(said, err)
        self.assertTrue(alive, err)
        self.assertEqual(0, status, err)
        self.assertEqual(1, err.count("sound is off"), err)
        self.assertNotIn("ALSA lib", err)
        self.assertLess(len(err.splitlines()), 8, err)

    def test_text_mode_drivers_are_never_used(self):
        for driver in ("aalib", "caca"):
            with self.subTest(driver):
                run = self.start(SDL_VIDEODRIVER=driver, TERM=None)
                seen = run.wait_for([OFFSCREEN], 30)
                status = run.stop()
                err = run.stderr()
                self.assertTrue(seen, err)
                self.assertEqual(0, status, err)
                self.assertIn("SDL_VIDEODRIVER is not used: the game draws in an X window or off-screen: " + driver,
                              err)
                self.assertNotIn("Error opening terminal", err)
                # Nothing drawn as text: standard output holds only a few short lines.
                self.assertLess(len("".join(run.out)), 200)

    def test_unreachable_display_is_retried_then_drawing_goes_off_screen(self):
        run = self.start(DISPLAY=":4093")
        seen = run.wait_for([OFFSCREEN], 30)
        status = run.stop()
        self.assertTrue(seen, run.stderr())
        self.assertIn("X display \":4093\" could not be opened (", run.stderr())
        self.assertEqual(0, status, run.stderr())

    def test_logo_frames_do_not_spin(self):
        run = self.start()
        self.assertTrue(run.wait_for([OFFSCREEN], 60), run.stderr())
        # Paced frames (the logo's, then the menu's) leave the game's thread asleep most of the
        # time it could have run; unpaced ones would keep it running whenever it has a
        # processor. The time it could have run is the time it did not wait for a processor (the
        # kernel's scheduling counts). A second in which it waited for a processor more than a
        # quarter of the time says nothing (a late frame is not paced). The start-up's loading
        # steps are real work and may fill whole seconds; once the game waits in its first menu
        # a paced loop sleeps most of each second, while a spinning one never does.
        judged = []
        paced = None
        end = time.monotonic() + 180
        while paced is None and time.monotonic() < end and run.process.poll() is None:
            before, wall = run.main_thread_schedule(), time.monotonic()
            self.assertIsNotNone(before, "the kernel keeps no scheduling counts for the game")
            time.sleep(1.0)
            after, elapsed = run.main_thread_schedule(), time.monotonic() - wall
            if after is None:
                break
            ran, waited = after[0] - before[0], after[1] - before[1]
            if waited < 0.25 * elapsed:
                judged.append((ran, waited, elapsed))
                if ran / (elapsed - waited) < 0.5:
                    paced = judged[-1]
        status = run.stop()
        self.assertEqual(0, status, run.stderr())
        if not judged:
            self.skipTest("the game's thread never had a processor three quarters of a second")
        self.assertIsNotNone(paced, "the game's thread ran through every second it could: %s" %
                             ", ".join("ran %.3f s, waited %.3f s of %.3f s" % j for j in judged))

    def test_missing_data_folder_is_named(self):
        shutil.rmtree(self.data)
        run = self.start()
        try:
            run.process.wait(timeout=60)
        except subprocess.TimeoutExpired:
            pass
        status = run.stop()
        self.assertEqual(1, status)
        self.assertIn("The game's data folder is missing: looked for \"%s/data\"." % self.folder, run.stderr())

    def test_failed_device_names_the_step_and_the_egl_error(self):
        # Without an EGL vendor library, EGL can open no display at all.
        run = self.start(__EGL_VENDOR_LIBRARY_DIRS=os.path.join(self.folder, "no-vendors"))
        try:
            run.process.wait(timeout=60)
        except subprocess.TimeoutExpired:
            pass
        status = run.stop()
        self.assertEqual(1, status, run.stderr())
        self.assertIn("No OpenGL ES device could be created.\nThe step that failed: GL ES context (EGL): egl",
                      run.stderr())
        self.assertRegex(run.stderr(), r"failed \(0x30[0-9a-f]{2} EGL_[A-Z_]+\) on the off-screen surface")

    def test_window_on_an_x_display_shows_the_logo_in_a_screenshot(self):
        server, display = self.x_display("Xvfb", "import")
        saver = ScreenSaver(display)
        try:
            run = self.start(DISPLAY=display)
            said = "Mirefall is drawing in its window on display %s" % display
            seen = run.wait_for([said], 180)
            # The title "Mirefall" of the sample logo is drawn in gold, upright in the window.
            gold = lambda p: p[0] > 180 and p[1] > 140 and p[2] < 140
            shot = Screen(self, display, lambda: run).wait_for(
                "the logo", lambda s: count(s, (0, 480), (0, 320), gold) > 1000, 180)
            suspended = saver.timeout()
            status = run.stop()
            restored = saver.timeout()
        finally:
            saver.close()
            server.terminate()
            server.wait()
        self.assertTrue(seen, run.stderr())
        self.assertEqual(0, status, run.stderr())
        # The logo's gold lies in the upper half of the upright picture, where a sideways one
        # would not put it (the title reads along the window's width).
        self.assertGreater(count(shot, (0, 480), (0, 160), gold), 4 * count(shot, (0, 480), (160, 320), gold))
        # The screen saver is off while the game runs and as it was after.
        self.assertEqual(0, suspended)
        self.assertEqual(ScreenSaver.TIMEOUT, restored)

    def test_window_on_an_x_display_reaches_the_first_menu_in_a_screenshot(self):
        server, display = self.x_display("Xvfb", "import")

        def splash_menu(shot):
            """The splash menu: the moon centred at movie (406, 60), "Tap to start" in gold along
            movie y 262..286."""
            return splash(shot) and count(shot, (190, 290), (262, 286), lambda p: near(p, GOLD, 40)) > 40

        try:
            run = self.start(DISPLAY=display)
            screen = Screen(self, display, lambda: run)
            reached = screen.shows(splash_menu, 180)
            status = run.stop()
        finally:
            server.terminate()
            server.wait()
        self.assertTrue(reached, "the splash menu never showed; the game said:\n" + run.stderr())
        self.assertEqual(0, status, run.stderr())
        # Every file the start-up and the menus ask for is in the sample (the menus' moon is
        # replaced by the texture "MoonPicture").
        self.assertNotIn("Could not", run.stderr())

    def test_a_click_on_a_menu_button_presses_it_where_the_window_shows_it(self):
        """The main menu's Options button clicked where each window mode shows it: upright at
        scale 1 and 2, the phone's portrait picture at scale 1 and 2, and a window resized
        larger, the picture fitted with bars above and below."""
        resized = View(2, top=80, screen=(960, 800))
        for view in (View(1, screen=(960, 800)), View(2), View(1, portrait=True), View(2, portrait=True)):
            with self.subTest(view=view):
                server, display = self.x_display("Xvfb", "import", "xdotool", view=view)
                screen = Screen(self, display, lambda: run, view)
                try:
                    run = self.start(view.arguments(), DISPLAY=display)
                    screen.wait_for("the splash menu", splash, 180)
                    screen.tap(240, 160)
                    screen.wait_for("the main menu", main_menu, 60)
                    if view.screen != (view.width, view.height):
                        # The window made taller than the screen's picture: the picture is
                        # fitted, centred, and the clicks follow it.
                        screen.xdotool("search", "--name", "Mirefall", "windowsize", 960, 800)
                        screen.view = resized
                        screen.wait_for("the main menu in the resized window", main_menu, 60)
                    screen.tap(130, 202)     # Options
                    screen.wait_for("the options", options_menu, 60)
                    screen.tap(240, 276)     # Back
                    screen.wait_for("the main menu again", main_menu, 60)
                    status = run.stop()
                finally:
                    server.terminate()
                    server.wait()
                self.assertEqual(0, status, run.stderr())

    def test_a_window_destroyed_from_outside_ends_the_game_cleanly(self):
        """The game's window destroyed by another program, or its X connection ended by the
        server (xdotool's windowkill, as xkill does): the game ends by itself as a closed window
        ends it, says why, and leaves no X error."""
        for how in ("destroyed", "killed"):
            with self.subTest(how):
                server, display = self.x_display("Xvfb", "import", "xdotool")
                other = X(display)
                try:
                    run = self.start(DISPLAY=display)
                    screen = Screen(self, display, lambda: run)
                    # Something drawn in the window first: the game is well under way.
                    screen.wait_for("a picture", lambda s: count(s, (0, 480, 4), (0, 320, 4), lambda p: max(p) > 40) > 200,
                                    180)
                    found = subprocess.run(["xdotool", "search", "--name", "Mirefall"], stdout=subprocess.PIPE,
                                           env=dict(os.environ, DISPLAY=display), universal_newlines=True)
                    windows = found.stdout.split()
                    self.assertTrue(windows, "no window named Mirefall")
                    if how == "destroyed":
                        other.lib.XDestroyWindow(other.connection, other.ctypes.c_ulong(int(windows[0])))
                        other.lib.XSync(other.connection, other.ctypes.c_int(0))
                    else:
                        screen.xdotool("windowkill", windows[0])
                    try:
                        run.process.wait(timeout=120)
                    except subprocess.TimeoutExpired:
                        pass
                    ended = run.process.poll() is not None
                    status = run.stop()
                finally:
                    other.close()
                    server.terminate()
                    server.wait()
                err = run.stderr()
                self.assertTrue(ended, "the game went on without its window:\n" + err)
                self.assertEqual(0, status, err)
                self.assertIn("The game's window was closed from outside", err)
                self.assertNotIn("X Error", err)
                self.assertNotIn("runtime error", err)

    def ended_within(self, run, seconds):
        """Whether the game's process is gone within the time; one still running is killed."""
        try:
            run.process.wait(timeout=seconds)
            return True
        except subprocess.TimeoutExpired:
            return False

    def assert_ended_with_its_exit_line(self, run, ended, status, how):
        err = run.stderr()
        self.assertTrue(ended, "%s: the game was still running %d seconds later:\n%s" % (how, GONE_DEADLINE, err))
        self.assertEqual(0, status, "%s:\n%s" % (how, err))
        self.assertIn(EXIT_LINE, err, how)
        for report in ("Sanitizer", "runtime error"):
            self.assertNotIn(report, err, how)

    def test_the_game_ends_when_it_and_its_x_server_are_stopped_together(self):
        """A desktop session's log-out ends the game and its X server at once: the game first,
        the server first, or the server alone (during play). Each time the game's process is
        gone within the deadline, having said its exit line, with no sanitizer report; the
        server going away must not leave it waiting on itself."""
        def stop_game():
            run.process.send_signal(signal.SIGTERM)

        orders = {"the game, then the server": (stop_game, lambda: server.terminate()),
                  "the server, then the game": (lambda: server.terminate(), stop_game),
                  "the server alone": (lambda: server.terminate(),)}
        for how, steps in orders.items():
            with self.subTest(how):
                server, display = self.x_display("Xvfb", "import")
                try:
                    run = self.start(DISPLAY=display)
                    # The menus: the game is well under way, its screen saver suspended.
                    Screen(self, display, lambda: run).wait_for("the splash menu", splash, 180)
                    for step in steps:
                        step()
                    ended = self.ended_within(run, GONE_DEADLINE)
                finally:
                    server.terminate()
                    server.wait()
                status = run.stop(signal.SIGKILL)
                self.assert_ended_with_its_exit_line(run, ended, status, how)

    def test_sigterm_ends_the_game_with_its_exit_line_in_each_state(self):
        """SIGTERM, as the desktop session sends it, ends the game as Ctrl-C does: on the logo,
        in the menus, while a new game loads its level; and when the X server froze under the
        game, which then waits on it (in a frame, or on its way out), so that Ctrl-C cannot get
        it out: SIGTERM after it ends the game at once."""
        os.remove(os.path.join(self.data, "video", "ZR_TRAILER_SUB-EN.mp4"))

        def the_logo(screen, run, server):
            gold = lambda p: p[0] > 180 and p[1] > 140 and p[2] < 140
            screen.wait_for("the logo", lambda s: count(s, (0, 480), (0, 320), gold) > 1000, 180)

        def the_main_menu(screen, run, server):
            screen.wait_for("the splash menu", splash, 180)
            screen.tap(240, 160)
            screen.wait_for("the main menu", main_menu)

        def the_level_loading(screen, run, server):
            the_main_menu(screen, run, server)
            screen.tap(335, 259)       # save slot 2
            time.sleep(0.5)
            screen.tap(130, 158)       # New game
            screen.wait_for("the class selection", class_selection)
            screen.tap(411, 296)       # Choose
            screen.wait_for("the name entry", name_entry)
            screen.xdotool("mousemove", *landscape(240, 160))
            screen.xdotool("type", "--delay", 120, "Rowan")
            time.sleep(0.5)
            # Without the movie the level starts loading at once.
            screen.xdotool("key", "Return")

        def a_frozen_x_server_after_ctrl_c(screen, run, server):
            the_main_menu(screen, run, server)
            server.send_signal(signal.SIGSTOP)
            run.process.send_signal(signal.SIGINT)
            # Whether the game is still drawing or already on its way out, it waits on the server;
            # SIGTERM follows a moment after Ctrl-C.
            time.sleep(2)

        for state in (the_logo, the_main_menu, the_level_loading, a_frozen_x_server_after_ctrl_c):
            how = state.__name__.replace("_", " ")
            with self.subTest(how):
                server, display = self.x_display("Xvfb", "import", "xdotool")
                try:
                    run = self.start(DISPLAY=display)
                    state(Screen(self, display, lambda: run), run, server)
                    self.assertIsNone(run.process.poll(), "%s: the game ended by itself:\n%s" % (how, run.stderr()))
                    run.process.send_signal(signal.SIGTERM)
                    ended = self.ended_within(run, GONE_DEADLINE)
                finally:
                    server.send_signal(signal.SIGCONT)
                    server.terminate()
                    server.wait()
                status = run.stop(signal.SIGKILL)
                self.assert_ended_with_its_exit_line(run, ended, status, how)

    def test_new_game_on_an_x_display_by_taps_and_keys_reaches_the_level(self):
        server, display = self.x_display("Xvfb", "import", "xdotool")
        screen = Screen(self, display, lambda: run)
        xdotool, tap, wait_for = screen.xdotool, screen.tap, screen.wait_for

        try:
            run = self.start(DISPLAY=display)
            wait_for("the splash menu", splash, 180)
            tap(240, 160)
            wait_for("the main menu", main_menu)
            screen.new_game_of_the_rogue_rowan(40)
            # The loading screen waits for the tap, "Tap to continue" (movie y 252..276) blinking
            # a second on and a second off: looked at until it has shown both ways (frames come
            # seconds apart on a busy machine), at least ten times.
            prompts, end = [], time.monotonic() + 60
            while len(prompts) < 10 or (len(set(prompts)) < 2 and time.monotonic() < end):
                shot = screenshot(display)
                self.assertTrue(shot is not None and loaded(shot), "the loading screen went by itself")
                prompts.append(prompt_shows(shot))
                time.sleep(0.3)
            self.assertIn(True, prompts, "no \"Tap to continue\"")
            self.assertIn(False, prompts, "\"Tap to continue\" does not blink")
            tap(240, 160)
            # The level opens with a cut-scene whose words the player taps through (the dialogue
            # box's next arrow at movie (442, 288)); then the hero stands in the display.
            in_level = lambda s: display_bars(s) and rogue_in_view(s) > ROGUE_SEEN
            end = time.monotonic() + 40
            while time.monotonic() < end:
                shot = screenshot(display)
                if shot is not None and in_level(shot):
                    break
                tap(442, 288)
                time.sleep(1.0)
            shot = wait_for("the level with the in-game display", in_level)
            # The ground is drawn (a green tiling, movie (60..160, 100..180) left of the view's
            # middle), and the movement pad shows by default: its knob, a pale teal disc of
            # radius 22 at movie (62, 252).
            area = ((100, 380), (40, 280))
            # The view settles first (the scene's camera comes back to the hero, slowly on a
            # loaded machine): two screenshots a moment apart that barely differ.
            before, idle, idle_pose = screenshot(display), None, None
            end = time.monotonic() + 60
            while time.monotonic() < end:
                time.sleep(0.5)
                later = screenshot(display)
                idle, idle_pose = changed(before, later, *area), hero_moved(before, later)
                before = later or before
                if idle < 800:
                    break
            self.assertGreater(count(before, (60, 160), (100, 180), lambda p: p[1] >= p[2] + 10 and p[1] >= 40),
                               4000, "the ground is not drawn")
            self.assertGreater(count(before, (42, 84), (230, 272), lambda p: near(p, (93, 151, 156), 30)), 800,
                               "no movement pad")
            # Walking: a finger held on the pad and slid up and to the left walks the hero, the
            # view follows.
            xdotool("mousemove", *landscape(62, 252))
            xdotool("mousedown", 1)
            for step in range(1, 11):
                xdotool("mousemove", *landscape(62 - 3 * step, 252 - 3 * step))
                time.sleep(0.05)
            # The finger stays on the pad until the view has moved (slowly on a loaded machine).
            walked, end = before, time.monotonic() + 30
            time.sleep(1.0)
            while time.monotonic() < end:
                walked = screenshot(display) or walked
                if changed(before, walked, *area) > max(800, 4 * idle):
                    break
            xdotool("mouseup", 1)
            self.assertGreater(changed(before, walked, *area), max(800, 4 * idle), "the hero did not walk")
            self.assertGreater(rogue_in_view(walked), ROGUE_SEEN, "the hero left the view")
            # Attacking: the display's attack button swings the hero's weapon.
            # The swing is looked for in the screenshots of a few seconds after each tap (few on
            # a loaded machine, where a swing can also end between two of them): the button is
            # tapped again until one shows. It shows as much of the view changing, or, where
            # the fire and the monsters keep the view busy, as the rogue's pose changing.
            time.sleep(0.5)
            before = screenshot(display)
            swing, pose, end = 0, 0, time.monotonic() + 60
            swung = lambda: swing > max(800, 4 * idle) or pose > max(300, 4 * idle_pose)
            while not swung() and time.monotonic() < end:
                tap(432, 268)
                again = time.monotonic() + 5
                while not swung() and time.monotonic() < min(again, end):
                    shot = screenshot(display)
                    swing, pose = max(swing, changed(before, shot, *area)), max(pose, hero_moved(before, shot))
            self.assertTrue(swung(), "the hero did not attack: %d points of the view changed (idle %d), "
                            "%d of the rogue's (idle %d)" % (swing, idle, pose, idle_pose))
            status = run.stop()
        finally:
            server.terminate()
            server.wait()
        self.assertEqual(0, status, run.stderr())
        # The slot the new game took, read with struct: the second class's row, the typed
        # name and the first level.
        rogue = table_row(os.path.join(self.data, "PyData", "character_properties_pyarraynames.bin"),
                          "RoguePlayerBase")
        self.assertGreaterEqual(rogue, 0)
        decoded = subprocess.run([sys.executable, DECODE_SAVE, os.path.join(self.data, "RUR_002.savegame")],
                                 stdout=subprocess.PIPE, universal_newlines=True).stdout.splitlines()
        for line in ("CCLS=%d" % rogue, "NAME=Rowan", "LVLN=%s_gvmerge.xml" % NEW_GAME_LEVEL, "LVLE=0"):
            self.assertIn(line, decoded)


    def test_continue_without_a_game_on_an_x_display_opens_the_class_selection_never_a_level(self):
        """Continue on a fresh data folder, then on save slot 1 zeroed with no backup: each time
        the class selection of a new game, never the loading screen of a level without its hero."""
        zeroed = os.path.join(self.data, "RUR_001.savegame")
        with open(zeroed, "wb") as f:
            f.write(bytes(300))
        server, display = self.x_display("Xvfb", "import", "xdotool")
        screen = Screen(self, display, lambda: run)
        tap, wait_for = screen.tap, screen.wait_for
        no_level = lambda s: not loaded(s) and not display_bars(s)
        try:
            run = self.start(DISPLAY=display)
            wait_for("the splash menu", splash, 180)
            tap(240, 160)
            wait_for("the main menu", main_menu)
            tap(130, 114)            # Continue, no slot chosen yet
            shot = wait_for("the class selection after Continue on a fresh folder", class_selection)
            self.assertTrue(no_level(shot))
            tap(69, 296)             # the class selection's Back
            wait_for("the main menu again", main_menu)
            tap(283, 259)            # save slot 1, the zeroed one
            time.sleep(0.5)
            tap(130, 114)            # Continue
            shot = wait_for("the class selection after Continue on the zeroed slot", class_selection)
            self.assertTrue(no_level(shot))
            self.assertTrue(run.wait_for(["Continue: save slot 1 holds no game to continue"], 60), run.stderr())
            # The new game's way goes on: the name entry.
            tap(411, 296)            # Choose
            shot = wait_for("the name entry", name_entry)
            self.assertTrue(no_level(shot))
            status = run.stop()
        finally:
            server.terminate()
            server.wait()
        self.assertEqual(0, status, run.stderr())
        self.assertNotIn("World map", run.stderr())
        # The zeroed slot is left as it was until a new game takes it.
        with open(zeroed, "rb") as f:
            self.assertEqual(bytes(300), f.read())

    def test_taps_on_an_x_display_at_the_hidden_buttons_in_the_main_menus_corners_change_nothing(self):
        """The main menu keeps two debug buttons in its top corners, hidden by alpha: taps there
        open neither the cheats panel nor the world map, so New game tapped next opens the class
        selection (the taps are taken in order)."""
        server, display = self.x_display("Xvfb", "import", "xdotool")
        screen = Screen(self, display, lambda: run)
        tap, wait_for = screen.tap, screen.wait_for
        try:
            run = self.start(DISPLAY=display)
            wait_for("the splash menu", splash, 180)
            tap(240, 160)
            wait_for("the main menu", main_menu)
            time.sleep(1.0)
            for x, y in ((462, 14), (20, 14), (470, 6), (8, 24)):
                tap(x, y)
                time.sleep(0.5)
            shot = wait_for("the main menu after the corner taps", main_menu)
            self.assertFalse(class_selection(shot))
            tap(130, 158)            # New game
            wait_for("the class selection after the corner taps", class_selection)
            status = run.stop()
        finally:
            server.terminate()
            server.wait()
        self.assertEqual(0, status, run.stderr())
        self.assertNotIn("World map", run.stderr())

    def test_the_first_level_played_through_by_taps_on_an_x_display_is_saved(self):
        """The whole first level on the real game with real X input: the movement pad turned off
        in the options, a new game, the cut-scene, the quest taken from its giver, two grunts
        killed with the skill and attacks, their drops and the chest looted, the quest handed
        in (its reward a level-up, marked on the character-menu button until the character sheet
        is looked at), the brute and the boss, and the exit to the world map. The hero is walked
        by taps on the ground (the camera model of level_view gives the ground under a tap);
        the game's progress lines, screenshots and the slot file show each step."""
        server, display = self.x_display("Xvfb", "import", "xdotool")
        screen = Screen(self, display, lambda: run)
        xdotool, tap, wait_for = screen.xdotool, screen.tap, screen.wait_for
        V = level_view
        shots = {}
        slot_file = os.path.join(self.data, "RUR_002.savegame")

        def slot_lines():
            """The slot file's lines as decode_first_level_save.py reads them with struct."""
            return subprocess.run([sys.executable, DECODE_PLAY, slot_file], stdout=subprocess.PIPE,
                                  universal_newlines=True).stdout.splitlines()

        def said(text):
            return run.stderr().count(text)

        def wait_said(text, seconds, at_least=1):
            end = time.monotonic() + seconds
            while time.monotonic() < end and run.process.poll() is None:
                if said(text) >= at_least:
                    return True
                time.sleep(0.1)
            return said(text) >= at_least

        def grunt(shot):
            """A grunt's olive box anywhere on the screen, every second pixel."""
            return sum(1 for y in range(0, 320, 2) for x in range(0, 480, 2)
                       if V.grunt_colour(V.pixel(shot, x, y)))

        def read_dialogues(limit=12, wait=1.0):
            """Taps the dialogue box's next arrow until no dialogue shows for the wait (the next
            one may open a moment later); answers the taps."""
            taps = 0
            while taps < limit:
                shot = screenshot(display)
                if shot is None or not V.dialogue_box(shot):
                    time.sleep(wait)
                    shot = screenshot(display) if wait else None
                    if shot is None or not V.dialogue_box(shot):
                        break
                tap(*V.DIALOGUE_NEXT)
                taps += 1
                time.sleep(1.0)
            return taps

        def press(point, hold=0.15):
            """A finger on a display button, held a moment (a skill acts on the press)."""
            xdotool("mousemove", *landscape(*point))
            xdotool("mousedown", 1)
            time.sleep(hold)
            xdotool("mouseup", 1)

        def walk(goal, **kw):
            if not walker.to(goal, **kw):
                shot = screenshot(display)
                if shot is not None:
                    save_ppm(shot, os.path.join(self.folder, "last-screenshot.ppm"))
                self.fail("the hero did not get to %s; it is at %s by reckoning\n%s"
                          % (goal, walker.position, run.stderr()[-3000:]))
            read_dialogues(wait=0)
            # A tap on a drop or a character, or a prop in the way, leaves the hero elsewhere
            # than reckoned: what the screen shows sets it right, and the rest of the way is
            # walked again.
            relocate()
            if not walker.to(goal, **kw):
                self.fail("the hero did not get to %s; it is at %s\n%s" % (goal, walker.position, run.stderr()[-3000:]))

        def fight(name, skill=False, seconds=30):
            """Strikes the nearest enemy with the attack button (the skill first) until the monster
            is dead; answers whether the skill was used."""
            dead = '[Progress] dead "%s"' % name
            used = said("[Progress] skill used")
            end = time.monotonic() + seconds
            while time.monotonic() < end and not said(dead):
                shot = screenshot(display)
                if shot is not None and V.dialogue_box(shot):
                    read_dialogues()
                    continue
                if skill and said("[Progress] skill used") == used:
                    press(V.SKILL)
                else:
                    tap(*V.ATTACK)
                time.sleep(0.7)
            self.assertTrue(said(dead), "%s is not dead; the game said:\n%s" % (name, run.stderr()[-3000:]))
            # A first kill has a trophy announced.
            time.sleep(1.0)
            read_dialogues()
            return said("[Progress] skill used") > used

        def relocate():
            """Where the hero stands, by the ground's edge, the inner wall and the props on the
            screen."""
            walker.position = V.locate(screenshot(display), walker.position)

        def loot(around, picked, drops=2):
            """Taps the ground where a monster fell: a drop's touch box is wide, so the tap picks
            one and the hero goes to it, until the drops are picked up (counted from the number
            picked up before the fight: the hero may have walked over some while fighting)."""
            for _ in range(drops + 2):
                if said("[Progress] picked up") >= picked + drops:
                    break
                read_dialogues()
                x, y, error = V.tap_at_ground((around[0] - walker.position[0], around[1] - walker.position[1]))
                tap(x, y)
                wait_said("[Progress] picked up", 4, said("[Progress] picked up") + 1)
            self.assertGreater(said("[Progress] picked up"), picked,
                               "nothing was picked up about %s; the game said:\n%s" % (around, run.stderr()[-3000:]))
            relocate()

        def tap_box(test, size, at):
            """Taps the feet of a box seen on the screen near the world point at. Where no free
            point of the screen lies over its feet (it stands under the display's buttons or at
            the screen's edge, as when the hero stopped short on a busy machine), the hero first
            walks half the way to it."""
            for _ in range(3):
                expected = (at[0] - walker.position[0], at[1] - walker.position[1])
                shot = screenshot(display)
                offset = V.find_box(shot, test, size, expected)
                if offset is None:
                    save_ppm(shot, os.path.join(self.folder, "last-screenshot.ppm"))
                self.assertIsNotNone(offset, "nothing of the colour near %s" % (expected,))
                self.assertLess(math.hypot(offset[0] - expected[0], offset[1] - expected[1]), 160,
                                "seen at %s, reckoned at %s" % (offset, expected))
                x, y, error = V.tap_at_ground(offset)
                if error < 90:
                    tap(x, y)
                    return offset
                walk((walker.position[0] + offset[0] / 2, walker.position[1] + offset[1] / 2))
            self.fail("no free point of the screen over the box seen at %s (%.0f units off)" % (offset, error))

        try:
            run = self.start(DISPLAY=display)
            wait_for("the splash menu", splash, 180)
            tap(240, 160)
            wait_for("the main menu", main_menu)
            # The movement pad turned off as a player does: Options, "Movement pad", Back.
            tap(130, 202)
            wait_for("the options", options_menu)
            tap(161, 193)
            time.sleep(1.0)
            tap(240, 276)
            wait_for("the main menu", main_menu)
            pad_option = decode(os.path.join(self.data, "RUR_Settings.savegame"))
            screen.new_game_of_the_rogue_rowan(60)
            tap(240, 160)
            # The opening cut-scene: the faery's words, tapped through; the quest is offered.
            wait_for("the cut-scene's dialogue", V.dialogue_box, 40)
            read_dialogues()
            # The scene ends as the camera has come back to the hero, which the player has again.
            self.assertTrue(wait_said('[Progress] quest available "0"', 20), run.stderr())
            previous = wait_for("the hero in the display", lambda s: display_bars(s) and rogue_in_view(s) > ROGUE_SEEN, 30)
            for _ in range(40):
                time.sleep(0.25)
                shot = screenshot(display)
                if shot is not None and V.changed(previous, shot) < 300:
                    break
                previous = shot or previous
            shots["hero"] = wait_for("the hero in the display", lambda s: display_bars(s) and rogue_in_view(s) > ROGUE_SEEN, 30)
            # No pad: its knob (a pale teal disc at movie (62, 252)) is not drawn.
            self.assertLess(count(shots["hero"], (42, 84), (230, 272), lambda p: near(p, (93, 151, 156), 30)), 100)

            # A dialogue that opens on the way (a trophy's announcement) is read first.
            walker = level_view.Walker(tap, lambda: screenshot(display), (500.0, 500.0),
                                       lambda shot: V.dialogue_box(shot) and read_dialogues())
            # The quest giver: walked to, tapped, its words and the quest's dialogue read.
            # (On a busy machine the first taps may come while the scene still holds the hero:
            # the walk is checked by the giver coming into sight, and walked again.)
            for _ in range(3):
                walk((520, 820))
                if V.find_box(screenshot(display), V.giver_colour, (28, 22, 165),
                              (300 - walker.position[0], 800 - walker.position[1])) is not None:
                    break
                relocate()
            tap_box(V.giver_colour, (28, 22, 165), (300, 800))
            shots["dialogue"] = wait_for("the giver's dialogue", V.dialogue_box, 15)
            self.assertGreaterEqual(read_dialogues(), 2)
            self.assertTrue(wait_said('[Progress] quest active "0"', 10), run.stderr())

            # The first grunt comes at the hero south-west of the inner wall's end; the skill kills
            # it. (The camera looks north-west: the hero waits at the edge of the grunt's sight, so
            # that it comes into view before the fight begins.)
            walk((700, 420))         # a tap on open ground lets go of the giver
            walk((1040, 380))
            shots["fight"] = wait_for("a grunt coming", lambda s: grunt(s) > 60, 20)
            picked = said("[Progress] picked up")
            self.assertTrue(fight("Monster01", skill=True), "the skill was not used")
            # Its drop, where it fell: some 230 units (the reach of both bodies) toward its post.
            loot((1358, 453), picked)
            # The second grunt falls to attacks; its drop is picked up too.
            picked = said("[Progress] picked up")
            walk((1420, 600))
            self.assertFalse(fight("Monster03"), "the skill was used again")
            loot((1613, 726), picked)

            # Back at the giver with the grunts dead: a tap on the giver, the quest is done and the
            # game saves.
            # The inner wall's south end, in sight on the way, sets the reckoning right.
            walk((1300, 420))
            walk((1140, 420))
            relocate()
            walk((800, 420))
            # Near the giver a tap on the ground may land in its touch box: the hero turns to the
            # giver instead of walking on, and the quest is done as well.
            # (The reckoning stands: the landmarks in sight there, the ground's west edge and the
            # giver, tell places along the edge apart no better than it.)
            walker.to((520, 820), taps=8)
            read_dialogues()
            if not said('[Progress] quest completed "0"'):
                tap_box(V.giver_colour, (28, 22, 165), (300, 800))
            self.assertTrue(wait_said('[Progress] quest completed "0"', 15), run.stderr()[-3000:])
            read_dialogues()
            end = time.monotonic() + 15
            while "quest 0 3" not in slot_lines() and time.monotonic() < end:
                time.sleep(0.3)
            self.assertIn("quest 0 3", slot_lines())
            # The reward took the hero to its second level, saved at once with the experience
            # started again (the slot's level section follows when the level is left); the
            # character-menu button shows the level-up until the player has looked at the new
            # points.
            end = time.monotonic() + 15
            while "experience 0" not in slot_lines() and time.monotonic() < end:
                time.sleep(0.3)
            self.assertIn("experience 0", slot_lines())
            shots["level up"] = wait_for("the level-up mark on the character-menu button",
                                         lambda s: display_bars(s) and level_up_cue(s), 60)
            save_ppm(shots["level up"], os.path.join(self.folder, "level-up-mark.ppm"))
            # The character menu: its introduction's pages read, then the character sheet.
            for _ in range(3):
                tap(27, 27)
                if screen.shows(character_menu, 15):
                    break
            wait_for("the character menu", character_menu, 30)
            for _ in range(12):
                if not screen.shows(menu_tip, 3):
                    break
                tap(348, 211)
                time.sleep(1.0)
            self.assertFalse(menu_tip(screenshot(display)), "the character menu's tips never ended")
            for _ in range(3):
                tap(47, 22)
                if screen.shows(character_sheet, 15):
                    break
            shots["sheet"] = wait_for("the character sheet", character_sheet, 30)
            save_ppm(shots["sheet"], os.path.join(self.folder, "character-sheet.ppm"))
            # Closed, back in the level: the mark is gone.
            for _ in range(3):
                tap(456, 22)
                if screen.shows(lambda s: not character_menu(s) and display_bars(s), 15):
                    break
            shots["mark gone"] = wait_for("the character-menu button without the level-up mark",
                                          lambda s: display_bars(s) and idle_cue(s), 60)
            save_ppm(shots["mark gone"], os.path.join(self.folder, "level-up-mark-gone.ppm"))

            # The chest, reached up the west side: a tap on it from within reach opens it, and
            # taps beside it pick up what it dropped.
            picked = said("[Progress] picked up")
            # Away from the giver first: a tap near it would only turn the hero to it again.
            walk((640, 1000))
            walk((420, 1150))
            walk((760, 1340))
            # The chest stands north-west of the hero, up the screen beside the hero's head: its
            # feet are tapped where the camera shows them.
            x, y, error = V.tap_at_ground((700 - walker.position[0], 1500 - walker.position[1]))
            self.assertLess(error, 60)
            tap(x, y)
            self.assertTrue(wait_said('[Progress] opened "Chest01"', 10), run.stderr()[-3000:])
            # The open chest stands on a tile no tap walks to; a tap beside it, within the touch
            # box of what it dropped, picks that up.
            time.sleep(1.0)
            x, y, error = V.tap_at_ground((560 - walker.position[0], 1640 - walker.position[1]))
            for _ in range(6):
                if said("[Progress] picked up") >= picked + 2:
                    break
                read_dialogues()
                tap(x, y)
                wait_said("[Progress] picked up", 3, said("[Progress] picked up") + 1)
            self.assertGreaterEqual(said("[Progress] picked up"), picked + 2, run.stderr()[-3000:])

            # To the exit in the far corner, round the south end of the inner wall (the gate stays
            # shut: the way there passes no stone before it), past the brute and the boss.
            for point in ((420, 1100), (700, 420), (1140, 420)):
                walk(point)
            relocate()
            walk((1600, 800))
            walker.to((1600, 1100), taps=6)
            fight("Monster02")
            relocate()
            walker.to((1650, 1450), taps=6)
            fight("Boss01", seconds=60)
            relocate()
            walker.to((1760, 1760), tolerance=20, taps=10)
            self.assertTrue(wait_said("[Progress] leaving for the world map", 20), run.stderr()[-3000:])
            time.sleep(2.0)
            # Ctrl-C over the world map: the game ends cleanly, with nothing of the level left
            # for the leak check at its exit.
            status = run.stop()
        finally:
            server.terminate()
            server.wait()
        self.assertEqual(0, status, run.stderr()[-3000:])
        self.assertIn("OPTS.DPad=0", pad_option)
        # The screenshots: the hero in its display, the giver's dialogue, a grunt on the way.
        self.assertTrue(display_bars(shots["hero"]) and rogue_in_view(shots["hero"]) > ROGUE_SEEN)
        self.assertTrue(V.dialogue_box(shots["dialogue"]))
        self.assertGreater(grunt(shots["fight"]), 60)
        # The character-menu button with the level-up mark, then without it once the sheet showed.
        self.assertTrue(level_up_cue(shots["level up"]))
        self.assertFalse(idle_cue(shots["level up"]))
        self.assertTrue(idle_cue(shots["mark gone"]))
        self.assertFalse(level_up_cue(shots["mark gone"]))
        # What the game said, in the order the level was played.
        order = ['quest available "0"', 'quest active "0"', "skill used", 'dead "Monster01"', "picked up",
                 'dead "Monster03"', 'quest completed "0"', 'opened "Chest01"', 'dead "Boss01"',
                 'leaving for the world map "ExitZone"']
        err = run.stderr()
        positions = [err.find("[Progress] " + line) for line in order]
        self.assertNotIn(-1, positions, err[-3000:])
        self.assertEqual(sorted(positions), positions, err[-3000:])
        # The slot as the hero left the level, read with struct: the character level, the
        # experience of the kills, the gold and the items looted, and the quest done.
        saved = slot_lines()
        values = dict(line.rsplit(" ", 1) for line in saved if line.startswith(("level ", "experience ")))
        # The quest's reward made the hero's one level-up; the guards after it give too little
        # for a second.
        self.assertEqual(2, int(values.get("level", 0)), saved)
        self.assertGreater(int(values.get("experience", 0)), 0, saved)
        inventory = [line.split() for line in saved if line.startswith("gold ")]
        self.assertEqual(1, len(inventory), saved)
        self.assertGreater(int(inventory[0][1]), 0, saved)
        self.assertGreater(int(inventory[0][3]), 0, saved)
        self.assertIn("quest 0 3", saved)
        slot = decode(slot_file)
        self.assertIn("NAME=Rowan", slot)

    def test_menus_on_an_x_display_read_by_ocr_from_the_language_to_the_loading_screen(self):
        # Settings whose language was never chosen (the option at -1): a first start.
        settings = os.path.join(self.data, "RUR_Settings.savegame")
        options = struct.pack("<I", 1) + struct.pack("<I", 8) + b"Language" + struct.pack("<i", -1)
        with open(settings, "wb") as f:
            f.write(struct.pack("<I", 1) + struct.pack("<I4s", len(options), b"OPTS") + options)
        shots = os.path.join(self.folder, "screens")
        os.makedirs(shots)
        server, display = self.x_display("Xvfb", "import", "convert", "xdotool", "tesseract")
        screen = Screen(self, display, lambda: run)
        read = []

        def reads(name, what, test, words, seconds=180):
            """Every expected word in tesseract's reading of the screen (case and spacing aside),
            read from screenshots that pass the test until one reads them all or the time is
            over (screens that blink or turn are read again); answers the last screenshot."""
            end = time.monotonic() + seconds
            while True:
                shot = screen.wait_for(what, test, max(5, end - time.monotonic()))
                text = read_words(shot, shots, name)
                flat = " ".join(text.lower().split())
                missing = [w for w in words if w.lower() not in flat]
                missing += ["no raw text: %s" % r for r in raw_texts(text)]
                if not missing or time.monotonic() > end:
                    read.append((name, missing, text))
                    return shot
                time.sleep(0.5)

        def title(name, other=None, seconds=60):
            """The class name in gold over the description panel, movie (160..320, 188..216), read
            until it reads as something (else than the other name)."""
            end = time.monotonic() + seconds
            while True:
                shot = screen.wait_for("the class selection", class_selection)
                text = " ".join(read_words(shot, shots, name, (160, 188, 160, 28)).split())
                if (text and text != other) or time.monotonic() > end:
                    return text
                time.sleep(0.5)

        try:
            # The first start: the language menu; English, then the main menu.
            run = self.start(DISPLAY=display)
            reads("1-language", "the language menu", language_menu,
                  ("Language", "English", "Francais", "Deutsch", "Italiano"))
            screen.tap(150, 114)     # English
            reads("2-main-menu-after-the-language", "the main menu", main_menu,
                  ("MIREFALL", "Continue", "New game", "Options", "About", "Save slot", "Clear slot"))
            chosen = decode(settings)
            first_status = run.stop()
            # The next start, with the language chosen: the splash menu, a tap, the main menu.
            run = self.start(DISPLAY=display)
            reads("3-splash", "the splash menu", splash, ("MIREFALL", "A tale of the drowned marches", "Tap to start"))
            screen.tap(240, 160)
            reads("4-main-menu", "the main menu", main_menu,
                  ("Continue", "New game", "Options", "About", "Save slot", "Clear slot"))
            screen.tap(335, 259)     # save slot 2
            time.sleep(0.5)
            screen.tap(130, 158)     # New game
            reads("5-class-selection", "the class selection", class_selection, ("Choose your class", "Back", "Choose"))
            titles = [title("5-class-title")]
            screen.turn_to_the_second_class()
            reads("6-second-class", "the second class", lambda s: class_selection(s) and left_arrow(s),
                  ("Choose your class", "Back", "Choose"))
            titles.append(title("6-class-title", titles[0]))
            screen.tap(411, 296)     # Choose
            screen.wait_for("the name entry", name_entry)
            screen.xdotool("mousemove", *landscape(240, 160))
            screen.xdotool("type", "--delay", 120, "Rowan")
            reads("7-name-entry", "the name entry", name_entry, ("Rowan",))
            screen.xdotool("key", "Return")
            # "Tap to continue" blinks: the screen is read when the prompt shows.
            reads("8-loading", "the loaded level's loading screen with its prompt",
                  lambda s: loaded(s) and prompt_shows(s), ("Loading", "Tap to continue"))
            status = run.stop()
        finally:
            server.terminate()
            server.wait()
        self.assertEqual(0, first_status)
        self.assertEqual(0, status, run.stderr())
        for name, missing, text in read:
            self.assertEqual([], missing, "%s: not read on the screen (see %s); tesseract read:\n%s"
                             % (name, shots, text))
        # What the buttons asked of the game: the language chosen and saved with the options, the
        # slot taken, and the new game's class, name and first level in that slot.
        # The arrow changed the class shown: two names read, not the same.
        first, second = (" ".join(t.split()) for t in titles)
        self.assertTrue(first and second, titles)
        self.assertNotEqual(first, second)
        self.assertIn("OPTS.Language=0", chosen)
        self.assertIn("SLOT=2", decode(settings))
        rogue = table_row(os.path.join(self.data, "PyData", "character_properties_pyarraynames.bin"),
                          "RoguePlayerBase")
        saved = decode(os.path.join(self.data, "RUR_002.savegame"))
        # The name entry asks for the "NORMAL" difficulty, the second row of the sample's
        # difficulties (EASY, NORMAL, HARD).
        for line in ("CCLS=%d" % rogue, "NAME=Rowan", "DIFF=1", "LVLN=%s_gvmerge.xml" % NEW_GAME_LEVEL, "LVLE=0"):
            self.assertIn(line, saved)


if __name__ == "__main__":
    GAME = os.path.abspath(sys.argv[1])
    WORK = os.path.abspath(sys.argv[2])
    unittest.main(argv=[sys.argv[0]] + sys.argv[3:])
