#!/usr/bin/env python3
"""A seeded monkey for the real game: it starts the game's executable on a virtual X display
(Xvfb) over a fresh sample data folder and plays it with random input drawn from the seed -
taps, short and long drags, keys, bursts of fast taps and focus changes (the window unmapped
and mapped again) - mixed with purposeful steps that walk through the menus into the first
level. A screenshot is taken every 30 seconds; every input goes to a log that replays it.
At the end the game gets Ctrl-C, and the run fails when the game crashed or ended early, did
not end cleanly (status 0) after Ctrl-C, or printed a sanitizer report (AddressSanitizer,
UndefinedBehaviorSanitizer, LeakSanitizer).

    monkey.py GAME [--seed N] [--seconds S] [--out DIR] [--geometry WxH] [--data DIR]
    monkey.py GAME --replay OUT/input.log [--out DIR] [--geometry WxH]

The inputs are drawn in the game's landscape picture (480 x 320) and put on the window by
window_point: the default geometry is the game's landscape window at scale 1 (480 x 320),
which shows the picture as it is; an upright geometry (320x480, the game's --portrait view)
shows it turned.

Exit status: 0 for a clean run, 1 for a failure, 77 when Xvfb or xdotool is missing.
"""
import argparse
import json
import os
import random
import re
import select
import shutil
import signal
import subprocess
import sys
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
KEEPER = os.path.join(ROOT, "tools", "sampledata", "sample_data.py")
# The game's picture, landscape.
PICTURE_W, PICTURE_H = 480, 320
SCREENSHOT_EVERY = 30.0
SKIP = 77
# Ctrl-C ends the game at once, but its exit (LeakSanitizer's pass over the heap included) is
# slow when every core is busy: the wait for it is generous, and a game still running after it
# never ends.
EXIT_DEADLINE = 300
# What the sanitizers print when they find something.
REPORTS = re.compile(r"ERROR: AddressSanitizer|ERROR: LeakSanitizer|LeakSanitizer|runtime error:|"
                     r"SUMMARY: (Address|Undefined|Leak)Sanitizer|AddressSanitizer:DEADLYSIGNAL")
KEYS = ["Escape", "Return", "BackSpace", "space", "Up", "Down", "Left", "Right", "a", "e", "r", "w", "z", "1"]
# Purposeful steps into the level, in picture points: the splash's tap, New game, Choose, the
# name typed, the loading screen's tap, then the dialogue's next arrow.
WALK_IN = [("tap", 240, 160), ("tap", 130, 158), ("tap", 411, 296), ("type", "Rowan"), ("key", "Return"),
           ("tap", 240, 160), ("tap", 442, 288), ("tap", 442, 288), ("tap", 442, 288)]


def parse_geometry(text):
    match = re.fullmatch(r"(\d+)x(\d+)", text)
    if not match:
        raise argparse.ArgumentTypeError("geometry is WIDTHxHEIGHT, for example 480x320")
    return int(match.group(1)), int(match.group(2))


def window_point(x, y, geometry):
    """The window's pixel of the picture point (x, y) of the 480 x 320 landscape picture. An
    upright window shows the picture turned (its left edge at the window's top); a landscape
    window shows it as it is. Either way the picture fills the window."""
    width, height = geometry
    if width >= height:
        return round(x * width / PICTURE_W), round(y * height / PICTURE_H)
    return round(width - 1 - y * width / PICTURE_H), round(x * height / PICTURE_W)


class Game:
    """The game in its folder on the display; standard error is collected as it comes."""

    def __init__(self, folder, display, arguments=()):
        env = dict(os.environ)
        for name in ("SDL_VIDEODRIVER", "EGL_PLATFORM"):
            env.pop(name, None)
        env["DISPLAY"] = display
        env.setdefault("SDL_AUDIODRIVER", "dummy")
        # Mesa without worker or cache threads, for LeakSanitizer's pass at exit.
        env.setdefault("LP_NUM_THREADS", "0")
        env.setdefault("MESA_SHADER_CACHE_DISABLE", "true")
        env.setdefault("ASAN_OPTIONS", "detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0:"
                       "quarantine_size_mb=64:allocator_release_to_os_interval_ms=-1")
        env.setdefault("UBSAN_OPTIONS", "print_stacktrace=1:halt_on_error=1")
        env.setdefault("LSAN_OPTIONS", "suppressions=%s:print_suppressions=0" % os.path.join(ROOT, "tools",
                                                                                              "lsan.supp"))
        self.err = []
        self.process = subprocess.Popen([os.path.join(folder, "zadgame")] + list(arguments), cwd=folder, env=env,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        self.reader = threading.Thread(target=self._collect)
        self.reader.start()

    def _collect(self):
        for line in iter(self.process.stderr.readline, b""):
            self.err.append(line.decode("latin-1"))

    def stderr(self):
        return "".join(self.err)

    def running(self):
        return self.process.poll() is None

    def stop(self):
        """Ctrl-C; the exit status, or None when the game did not end within EXIT_DEADLINE."""
        if self.running():
            self.process.send_signal(signal.SIGINT)
        try:
            status = self.process.wait(timeout=EXIT_DEADLINE)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            status = None
        self.reader.join()
        self.process.stderr.close()
        return status


class Display:
    """A virtual X display of the geometry and the X tools that act on it."""

    def __init__(self, geometry):
        read, write = os.pipe()
        # -noreset: the server would otherwise start afresh when its last client leaves (the
        # game's probe of the display is one), seconds on a busy machine, refusing some
        # connections meanwhile: the game would draw off-screen.
        self.server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0",
                                        "%dx%dx24" % geometry, "-nolisten", "tcp", "-noreset"],
                                       pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        # The number and a line end once it takes connections; a generous while on a busy machine.
        number = ""
        with os.fdopen(read) as f:
            if select.select([f], [], [], 120)[0]:
                number = f.readline().strip()
        self.name = ":" + number if number.isdigit() else None
        self.env = dict(os.environ, DISPLAY=self.name or "")

    def xdotool(self, *args):
        return subprocess.run(["xdotool"] + [str(a) for a in args], env=self.env, stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, universal_newlines=True).stdout

    def game_window(self):
        found = self.xdotool("search", "--name", "Mirefall").split()
        return found[0] if found else None

    def screenshot(self, path):
        subprocess.run(["import", "-display", self.name, "-window", "root", path], env=self.env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def close(self):
        self.server.terminate()
        try:
            self.server.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.server.kill()
            self.server.wait()


class Player:
    """Carries out inputs (each a list: kind and arguments, picture points) on the display."""

    def __init__(self, display, geometry):
        self.display, self.geometry = display, geometry

    def _move(self, x, y):
        wx, wy = window_point(x, y, self.geometry)
        self.display.xdotool("mousemove", wx, wy)

    def do(self, action):
        kind, args = action[0], action[1:]
        x = self.display.xdotool
        if kind == "tap":
            self._move(*args)
            x("click", 1)
        elif kind == "drag":
            (x0, y0, x1, y1, steps, hold) = args
            self._move(x0, y0)
            x("mousedown", 1)
            time.sleep(hold)
            for i in range(1, steps + 1):
                self._move(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps)
                time.sleep(0.02)
            x("mouseup", 1)
        elif kind == "burst":
            for (px, py) in args[0]:
                self._move(px, py)
                x("click", 1)
        elif kind == "key":
            x("key", args[0])
        elif kind == "type":
            x("type", "--delay", 60, args[0])
        elif kind == "focus":
            # The window leaves the screen and comes back, as when the player switches away.
            window = self.display.game_window()
            if window:
                x("windowunmap", window)
                time.sleep(args[0])
                x("windowmap", window)
                x("windowfocus", window)


def random_action(rng, walk):
    """One input drawn from the generator; the walk into the level takes one step in five."""
    def point():
        return rng.randrange(PICTURE_W), rng.randrange(PICTURE_H)
    roll = rng.random()
    if roll < 0.2:
        step = WALK_IN[walk[0] % len(WALK_IN)]
        walk[0] += 1
        return list(step)
    if roll < 0.55:
        return ["tap", *point()]
    if roll < 0.65:
        (x, y) = point()
        return ["drag", x, y, min(PICTURE_W - 1, max(0, x + rng.randint(-40, 40))),
                min(PICTURE_H - 1, max(0, y + rng.randint(-40, 40))), 3, 0.0]
    if roll < 0.72:
        return ["drag", *point(), *point(), 20, round(rng.uniform(0.2, 1.0), 2)]
    if roll < 0.85:
        return ["key", rng.choice(KEYS)]
    if roll < 0.95:
        return ["burst", [point() for _ in range(rng.randint(5, 15))]]
    return ["focus", round(rng.uniform(0.2, 2.0), 2)]


def prepare(out, game, data):
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    try:
        os.link(game, os.path.join(out, "zadgame"))
    except OSError:
        shutil.copy2(game, os.path.join(out, "zadgame"))
    if data:
        shutil.copytree(data, os.path.join(out, "data"))
    else:
        subprocess.run([sys.executable, KEEPER, os.path.join(out, "data")], check=True, stdout=subprocess.DEVNULL)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("game")
    parser.add_argument("--seed", type=int, default=56)
    parser.add_argument("--seconds", type=float, default=90.0)
    parser.add_argument("--out", default="monkey-run")
    parser.add_argument("--geometry", type=parse_geometry, default=(480, 320))
    parser.add_argument("--data", help="a data folder to copy instead of a fresh sample")
    parser.add_argument("--replay", help="an input log of an earlier run, played again at its times")
    options = parser.parse_args()
    for tool in ("Xvfb", "xdotool", "import"):
        if not shutil.which(tool):
            print("monkey: %s is not installed; nothing run" % tool)
            return SKIP
    replay = None
    if options.replay:
        with open(options.replay) as f:
            replay = [json.loads(line) for line in f if line.strip()]
    out = os.path.abspath(options.out)
    prepare(out, os.path.abspath(options.game), options.data)
    display = Display(options.geometry)
    if display.name is None:
        print("monkey: Xvfb did not start")
        display.close()
        return 1
    failures = []
    # The window at scale 1 fills the virtual screen: landscape, or the phone's upright view.
    width, height = options.geometry
    game = Game(out, display.name, ["--scale", "1"] + (["--portrait"] if width < height else []))
    try:
        player = Player(display, options.geometry)
        rng = random.Random(options.seed)
        walk = [0]
        seconds = replay[-1]["t"] + 5.0 if replay else options.seconds
        log = open(os.path.join(out, "input.log"), "w")
        start = time.monotonic()
        next_shot = 0.0
        shots = 0
        inputs = 0
        # The logo and the start-up steps first: the game draws its menus after a few seconds.
        time.sleep(3.0)
        while game.running():
            now = time.monotonic() - start
            if now >= seconds:
                break
            if now >= next_shot:
                display.screenshot(os.path.join(out, "shot-%03d.png" % shots))
                shots += 1
                next_shot += SCREENSHOT_EVERY
            if replay is not None:
                if inputs >= len(replay):
                    time.sleep(0.1)
                    continue
                entry = replay[inputs]
                if entry["t"] > now:
                    time.sleep(min(0.1, entry["t"] - now))
                    continue
                action = entry["input"]
            else:
                action = random_action(rng, walk)
                time.sleep(round(rng.uniform(0.05, 0.6), 2))
            log.write(json.dumps({"t": round(time.monotonic() - start, 2), "input": action}) + "\n")
            log.flush()
            player.do(action)
            inputs += 1
        log.close()
        display.screenshot(os.path.join(out, "shot-%03d.png" % shots))
        if not game.running():
            failures.append("the game ended by itself after %.0f s (status %s)" %
                            (time.monotonic() - start, game.process.returncode))
        status = game.stop()
        if status != 0:
            failures.append("the game did not end cleanly on Ctrl-C (status %s)" % status)
    finally:
        if game.running():
            game.stop()
        display.close()
    err = game.stderr()
    with open(os.path.join(out, "stderr.txt"), "w") as f:
        f.write(err)
    reports = [line for line in err.splitlines() if REPORTS.search(line)]
    if reports:
        failures.append("sanitizer reports:\n  " + "\n  ".join(reports[:20]))
    print("monkey: seed %d, %d inputs, log %s" % (options.seed, inputs, os.path.join(out, "input.log")))
    for failure in failures:
        print("monkey: FAILED: " + failure)
    if failures:
        print("monkey: the game's standard error is in " + os.path.join(out, "stderr.txt"))
        print(err[-4000:])
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
