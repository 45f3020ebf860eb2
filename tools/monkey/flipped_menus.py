#!/usr/bin/env python3
"""The real game on copies of the sample data whose main menu movie (menus/ZRMenus_JP.swf) has
bits flipped, one copy per seed: on a virtual X display (Xvfb) the player taps the splash, then
the main menu's New game button. Each copy must either work (New game moves the screen on) or
say what is wrong, on standard error, in a line naming the movie (a refused tag, a script
fault, the game that cannot start); a copy that does neither is a silent case.

    flipped_menus.py GAME [--seeds FIRST LAST | --seed N ...] [--bits N] [--out DIR] [--data DIR] [--jobs N]

The same seed flips the same bits (random.Random(seed) over the file's bits), so a case is
made again with flip(data, seed, bits). Each case's folder keeps the damaged data, the game's
standard error and its screenshots.

Exit status: 0 when no case was silent, 1 otherwise, 77 when Xvfb, xdotool or import is missing.
"""
import argparse
import os
import random
import shutil
import subprocess
import sys
import time
from concurrent.futures import ThreadPoolExecutor

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import monkey  # noqa: E402  (the game on Xvfb, the display and the player's inputs)

MOVIE = "menus/ZRMenus_JP.swf"
GEOMETRY = (monkey.PICTURE_W, monkey.PICTURE_H)
SPLASH_TAP = ("tap", 240, 160)
NEW_GAME_TAP = ("tap", 130, 158)
CANNOT_START = "the game cannot start"


def flip(data, seed, bits):
    """The bytes with `bits` distinct bits flipped, chosen by the seed."""
    out = bytearray(data)
    for bit in random.Random(seed).sample(range(len(out) * 8), min(bits, len(out) * 8)):
        out[bit // 8] ^= 1 << (bit % 8)
    return bytes(out)


def read_ppm(path):
    """Width, height and the RGB bytes of a binary PPM; None when it cannot be read."""
    try:
        with open(path, "rb") as f:
            data = f.read()
    except OSError:
        return None
    fields, at = [], 0
    while len(fields) < 4 and at < len(data):
        while at < len(data) and data[at:at + 1].isspace():
            at += 1
        if data[at:at + 1] == b"#":
            at = data.index(b"\n", at) + 1
            continue
        end = at
        while end < len(data) and not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    if len(fields) < 4 or fields[0] != b"P6":
        return None
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[at + 1:at + 1 + width * height * 3]


def changed_share(a, b):
    """The share of pixels that differ by more than a shade between two screenshots."""
    if not a or not b or a[:2] != b[:2]:
        return 0.0
    pa, pb = a[2], b[2]
    pixels = len(pa) // 3
    differing = sum(1 for i in range(0, pixels * 3, 3)
                    if max(abs(pa[i] - pb[i]), abs(pa[i + 1] - pb[i + 1]), abs(pa[i + 2] - pb[i + 2])) > 24)
    return differing / max(1, pixels)


def shoot(display, path):
    display.screenshot(path)
    return read_ppm(path)


def settle(display, run, path, seconds=90):
    """Waits until the screen is drawn (not black) and stays the same for three seconds."""
    deadline = time.monotonic() + seconds
    last, calm = shoot(display, path), 0
    while time.monotonic() < deadline and run.running() and calm < 3:
        time.sleep(1)
        shot = shoot(display, path)
        drawn = shot is not None and any(shot[2][i] > 16 for i in range(0, len(shot[2]), 97))
        calm = calm + 1 if drawn and changed_share(last, shot) < 0.02 else 0
        last = shot


def wait_for_change(display, run, before, path, seconds=40, share=0.2, answered=lambda: False):
    """The screen once it differs from `before` in more than `share` of its pixels, or once
    `answered()` holds, and has settled for a moment (or the last screen when the deadline
    passed or the game ended)."""
    deadline = time.monotonic() + seconds
    shot = shoot(display, path)
    while (time.monotonic() < deadline and run.running() and changed_share(before, shot) <= share
           and not answered()):
        time.sleep(1)
        shot = shoot(display, path)
    time.sleep(2)
    return shoot(display, path)


def run_case(game, sample, out, seed, bits):
    """One seed: (seed, verdict, detail). Verdicts: "refused" (the game ended naming the movie),
    "works" (New game moved the screen on), "named" (a line names the movie), "silent"."""
    folder = os.path.join(out, "seed-%d" % seed)
    monkey.prepare(folder, game, sample)
    movie = os.path.join(folder, "data", MOVIE)
    with open(movie, "rb") as f:
        original = f.read()
    with open(movie, "wb") as f:
        f.write(flip(original, seed, bits))
    display = monkey.Display(GEOMETRY)
    if not display.name:
        display.close()
        return seed, "silent", "Xvfb did not start"
    run = monkey.Game(folder, display.name, ["--scale", "1"])
    player = monkey.Player(display, GEOMETRY)
    still = moved = 0.0
    after = []
    try:
        # Start-up: the logo, the loading of the menus, then the splash (or the game's end).
        deadline = time.monotonic() + 120
        while time.monotonic() < deadline and run.running() and "Mirefall is drawing" not in run.stderr():
            time.sleep(0.2)
        if run.running():
            settle(display, run, os.path.join(folder, "splash.ppm"))
            # Each tap is judged by the screen it leads to, waited for with a generous deadline
            # (a loaded machine draws slowly): the splash gives way to the main menu, New game
            # to the screen after it.
            splash = shoot(display, os.path.join(folder, "splash.ppm"))
            player.do(SPLASH_TAP)
            # The main menu shows over the splash's own background: a tenth of the screen changes.
            main_menu = wait_for_change(display, run, splash, os.path.join(folder, "main-menu.ppm"), share=0.1)
            still = changed_share(main_menu, shoot(display, os.path.join(folder, "main-menu-again.ppm")))
            lines_before = len(run.stderr().splitlines())
            # A tap that comes while the menu is still busy (a loaded machine) may be lost: as a
            # player would, tap New game again, up to three times, until the screen moves on or
            # a line names the movie.
            def named():
                return any(MOVIE in line for line in run.stderr().splitlines()[lines_before:])

            for _ in range(3):
                player.do(NEW_GAME_TAP)
                after_new_game = wait_for_change(display, run, main_menu, os.path.join(folder, "after-new-game.ppm"),
                                                 answered=named)
                moved = changed_share(main_menu, after_new_game)
                after = run.stderr().splitlines()[lines_before:]
                if not run.running() or moved > 0.2 or any(MOVIE in line for line in after):
                    break
    finally:
        status = run.stop()
        display.close()
    err = run.stderr()
    with open(os.path.join(folder, "stderr.txt"), "w") as f:
        f.write(err)
    naming = [line for line in err.splitlines() if MOVIE in line]
    ended = [line for line in err.splitlines() if CANNOT_START in line]
    # A game still running long after Ctrl-C is told apart from what the damage did.
    exit_note = "" if status is not None else "; the game did not end within %d s of Ctrl-C" % monkey.EXIT_DEADLINE
    if ended:
        return seed, "refused" if MOVIE in ended[0] else "silent", ended[0] + exit_note
    if moved > 0.2 and moved > 4 * still:
        return seed, "works", "New game changed %.0f%% of the screen" % (100 * moved) + exit_note
    if naming:
        return seed, "named", naming[0].strip() + (" (then %d lines after New game)" % len(after)) + exit_note
    return seed, "silent", "New game changed %.1f%% of the screen, the main menu %.1f%% by itself" % (
        100 * moved, 100 * still) + exit_note


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("game")
    parser.add_argument("--seeds", type=int, nargs=2, default=(1, 12), metavar=("FIRST", "LAST"))
    parser.add_argument("--seed", type=int, action="append", help="one seed (repeated: several), instead of --seeds")
    parser.add_argument("--bits", type=int, default=20)
    parser.add_argument("--out", default="flipped-menus")
    parser.add_argument("--data", help="a sample data folder to copy (made by tools/sampledata when not given)")
    parser.add_argument("--jobs", type=int, default=2)
    options = parser.parse_args()
    for tool in ("Xvfb", "xdotool", "import"):
        if not shutil.which(tool):
            print("flipped_menus: %s is missing" % tool)
            return monkey.SKIP
    out = os.path.abspath(options.out)
    os.makedirs(out, exist_ok=True)
    sample = options.data
    if not sample:
        sample = os.path.join(out, "sample")
        if not os.path.isdir(sample):
            subprocess.run([sys.executable, monkey.KEEPER, sample], check=True, stdout=subprocess.DEVNULL)
    seeds = options.seed or range(options.seeds[0], options.seeds[1] + 1)
    with ThreadPoolExecutor(max_workers=max(1, options.jobs)) as pool:
        results = list(pool.map(lambda s: run_case(os.path.abspath(options.game), sample, out, s, options.bits),
                                seeds))
    silent = 0
    for seed, verdict, detail in results:
        print("seed %d: %s: %s" % (seed, verdict, detail))
        silent += verdict == "silent"
    print("flipped_menus: %d of %d cases silent" % (silent, len(results)))
    return 1 if silent else 0


if __name__ == "__main__":
    sys.exit(main())
