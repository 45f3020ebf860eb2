#!/usr/bin/env python3
"""The README's pictures of the menus and of the first level: runs the game on a virtual X
display (Xvfb) with a fresh sample data folder, walks the menus with real X input (xdotool) as a
player would (turning the movement pad off in the options), plays into the first level by taps
on the ground, and keeps a screenshot of each screen as the upright window shows it
(ImageMagick).

    /usr/bin/python3 tools/screens/menu_screens.py [GAME_EXECUTABLE] [OUT_FOLDER]

Defaults: build/sources/zadgame (made by tools/run-game.sh) and docs/screens. Writes
language.png, splash.png, main-menu.png, class-selection.png, name-entry.png, loading.png,
level.png (the hero in the in-game display), inventory.png (the character menu's inventory with
the hero in 3-D), level-dialogue.png (the quest giver's words) and level-fight.png (a grunt
coming at the hero), 480x320 each.
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time

import level_view
import window_view
from window_view import LANDSCAPE

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
KEEPER = os.path.join(ROOT, "tools", "sampledata", "sample_data.py")
TEAL = (36, 92, 108)
GOLD = (236, 192, 96)
MOON = (236, 222, 170)


def screenshot(display):
    """The upright landscape window at scale 1 (the screen's size), or None."""
    return window_view.screenshot(display, LANDSCAPE)


def count(shot, xs, ys, colour, tolerance):
    """Pixels of the movie area (x range, y range) near the colour."""
    n = 0
    for y in range(*ys):
        for x in range(*xs):
            p = window_view.pixel(shot, x, y)
            if all(abs(p[k] - colour[k]) <= tolerance for k in range(3)):
                n += 1
    return n


# The screens, told apart by a few pixels of the movie.
SCREENS = {
    "language": lambda s: count(s, (80, 400), (104, 224), TEAL, 12) > 15000 and
                          count(s, (386, 426), (40, 80), MOON, 24) < 900,
    "splash": lambda s: count(s, (386, 426), (40, 80), MOON, 24) > 900 and
                        count(s, (40, 220), (96, 272), TEAL, 12) < 1000,
    "main-menu": lambda s: count(s, (40, 220), (96, 272), TEAL, 12) > 12000,
    "class-selection": lambda s: count(s, (356, 466), (280, 312), TEAL, 12) > 2000 and
                                 count(s, (418, 466), (110, 174), TEAL, 12) > 1500,
    "name-entry": lambda s: count(s, (30, 450), (104, 220), TEAL, 12) > 15000,
    # The full progress bar and the blinking "Tap to continue" showing.
    "loading": lambda s: count(s, (96, 384), (230, 234), GOLD, 24) > 800 and
                         count(s, (100, 380), (252, 276), GOLD, 40) > 100,
}


class Walk:
    def __init__(self, folder, display, out):
        self.folder, self.display, self.out = folder, display, out
        self.game = None

    def start(self):
        env = dict(os.environ, DISPLAY=self.display, SDL_AUDIODRIVER="dummy")
        for name in ("SDL_VIDEODRIVER", "EGL_PLATFORM", "ZAD_SCALE"):
            env.pop(name, None)
        self.game = subprocess.Popen([os.path.join(self.folder, "zadgame"), "--scale", "1"], cwd=self.folder, env=env,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def stop(self):
        self.game.terminate()
        self.game.wait()

    def xdotool(self, *args):
        subprocess.run(["xdotool"] + [str(a) for a in args], env=dict(os.environ, DISPLAY=self.display),
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def tap(self, x, y):
        """A tap at a point of the landscape movie."""
        self.xdotool("mousemove", *LANDSCAPE.window_point(x, y), "click", 1)

    def write(self, name, shot):
        """The screenshot as it is (the upright window) as name.png."""
        target = os.path.join(self.out, name + ".png")
        subprocess.run(["convert", "-size", "%dx%d" % LANDSCAPE.screen, "-depth", "8", "rgb:-", "-strip", target],
                       input=bytes(shot), check=True)
        print("wrote " + target)

    def wait(self, what, test, seconds=30):
        end = time.monotonic() + seconds
        while time.monotonic() < end and self.game.poll() is None:
            shot = screenshot(self.display)
            if shot is not None and test(shot):
                return shot
            time.sleep(0.2)
        sys.exit("menu_screens: %s never showed" % what)

    def read_dialogues(self):
        """Taps the dialogue box's next arrow while a dialogue shows."""
        for _ in range(12):
            shot = screenshot(self.display)
            if shot is None or not level_view.dialogue_box(shot):
                time.sleep(1.0)
                shot = screenshot(self.display)
                if shot is None or not level_view.dialogue_box(shot):
                    return
            self.tap(*level_view.DIALOGUE_NEXT)
            time.sleep(1.0)

    def level(self):
        """The first level: the hero in its display once the cut-scene is read, the giver's
        words, and a grunt coming at the hero south of the inner wall."""
        hero = lambda s: sum(1 for y in range(60, 260, 2) for x in range(120, 360, 2)
                             if level_view.hero_colour(window_view.pixel(s, x, y))) > 250
        self.wait("the cut-scene's dialogue", level_view.dialogue_box, 40)
        self.read_dialogues()
        time.sleep(2.0)
        self.write("level", self.wait("the hero", hero, 120))
        self.inventory()
        self.wait("the hero again", hero, 30)
        walker = level_view.Walker(self.tap, lambda: screenshot(self.display), (500.0, 500.0))
        walker.to((520, 820))
        shot = screenshot(self.display)
        giver = level_view.find_box(shot, level_view.giver_colour, (28, 22, 165),
                                    (300 - walker.position[0], 800 - walker.position[1]))
        if giver is None:
            sys.exit("menu_screens: the quest giver is not in sight")
        self.tap(*level_view.tap_at_ground(giver)[:2])
        time.sleep(1.5)
        self.write("level-dialogue", self.wait("the giver's dialogue", level_view.dialogue_box))
        self.read_dialogues()
        for point in ((700, 420), (1140, 380)):
            walker.to(point)
        grunt = lambda s: sum(1 for y in range(0, 320, 2) for x in range(0, 480, 2)
                              if level_view.grunt_colour(level_view.pixel(s, x, y)))
        best = self.wait("a grunt", lambda s: grunt(s) > 60, 20)
        # The grunt comes and goes as the fight turns: the shot that shows most of it is kept.
        end = time.monotonic() + 3.0
        while time.monotonic() < end:
            shot = screenshot(self.display)
            if shot is not None and grunt(shot) > grunt(best):
                best = shot
            time.sleep(0.2)
        self.write("level-fight", best)

    def inventory(self):
        """The character menu from the display's portrait button, its inventory page with the
        hero in its pane (each page's tips read first); then back to the level."""
        # The pane's hero: the rogue's green over the pane, movie (172..308, 70..275).
        avatar = lambda s: sum(1 for y in range(70, 275, 2) for x in range(172, 308, 2)
                               if level_view.hero_colour(window_view.pixel(s, x, y))) > 150
        self.tap(27, 27)
        time.sleep(1.5)
        self.read_tips()
        self.tap(133, 22)
        time.sleep(1.5)
        self.read_tips()
        self.wait("the inventory's hero", avatar, 20)
        time.sleep(1.0)
        self.write("inventory", self.wait("the inventory's hero", avatar, 20))
        self.tap(456, 22)
        time.sleep(1.5)

    def read_tips(self):
        """Taps a tip's "Next" while the tip's box shows (its two tints, movie 100..380 x 80..230)."""
        tip = lambda s: count(s, (100, 380), (80, 230), (24, 40, 70), 10) + \
            count(s, (100, 380), (80, 230), (30, 36, 66), 10) > 20000
        for _ in range(12):
            shot = screenshot(self.display)
            if shot is None or not tip(shot):
                return
            self.tap(348, 211)
            time.sleep(1.0)

    def keep(self, name, seconds=30, settle=0.5):
        """Waits for the screen, lets it settle and keeps it as name.png in landscape."""
        end = time.monotonic() + seconds
        while time.monotonic() < end and self.game.poll() is None:
            shot = screenshot(self.display)
            if shot is not None and SCREENS[name](shot):
                time.sleep(settle)
                later = screenshot(self.display)
                if later is not None and SCREENS[name](later):
                    shot = later
                self.write(name, shot)
                return
            time.sleep(0.2)
        sys.exit("menu_screens: the screen \"%s\" never showed" % name)


def main(argv):
    game = os.path.abspath(argv[1] if len(argv) > 1 else os.path.join(ROOT, "build", "sources", "zadgame"))
    out = os.path.abspath(argv[2] if len(argv) > 2 else os.path.join(ROOT, "docs", "screens"))
    for tool in ("Xvfb", "xdotool", "import", "convert"):
        if not shutil.which(tool):
            sys.exit("menu_screens: %s is not installed (bash tools/setup.sh --tests)" % tool)
    if not os.path.isfile(game):
        sys.exit("menu_screens: no game executable at %s (bash tools/run-game.sh builds it)" % game)
    os.makedirs(out, exist_ok=True)
    with tempfile.TemporaryDirectory(prefix="menu-screens-") as folder:
        shutil.copy2(game, os.path.join(folder, "zadgame"))
        data = os.path.join(folder, "data")
        subprocess.run([sys.executable, KEEPER, data], check=True, stdout=subprocess.DEVNULL)
        # Settings with no language chosen: the first start opens the language menu.
        options = struct.pack("<I", 1) + struct.pack("<I", 8) + b"Language" + struct.pack("<i", -1)
        with open(os.path.join(data, "RUR_Settings.savegame"), "wb") as f:
            f.write(struct.pack("<I", 1) + struct.pack("<I4s", len(options), b"OPTS") + options)

        server, display = window_view.start_xvfb(LANDSCAPE)
        if display is None:
            sys.exit("menu_screens: Xvfb did not start")
        walk = Walk(folder, display, out)
        try:
            walk.start()
            walk.keep("language", 90)
            walk.tap(150, 114)           # English: the main menu
            walk.keep("main-menu")
            walk.stop()
            walk.start()                 # the next start: the splash menu
            walk.keep("splash", 90)
            walk.tap(240, 160)
            walk.keep("main-menu")
            walk.tap(130, 202)           # Options: the movement pad off, to walk by taps
            time.sleep(1.5)
            walk.tap(161, 193)
            time.sleep(1.0)
            walk.tap(240, 276)
            walk.keep("main-menu")
            walk.tap(130, 158)           # New game
            walk.keep("class-selection")
            walk.tap(442, 142)           # the second class, the rogue
            time.sleep(1.5)
            walk.tap(411, 296)           # Choose
            walk.keep("name-entry", settle=0.1)
            walk.xdotool("mousemove", *LANDSCAPE.window_point(240, 160))
            walk.xdotool("type", "--delay", 120, "Rowan")
            time.sleep(0.5)
            walk.keep("name-entry", settle=0.1)
            walk.xdotool("key", "Return")
            walk.keep("loading", 60, settle=0)
            walk.tap(240, 160)
            walk.level()
            walk.stop()
        finally:
            if walk.game is not None and walk.game.poll() is None:
                walk.game.kill()
                walk.game.wait()
            server.terminate()
            server.wait()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
