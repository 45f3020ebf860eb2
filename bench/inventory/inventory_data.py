#!/usr/bin/env python3
"""The inventory benchmark's data folder: the screen tests' design data (the menus' texts, the
small shop of item rows, the hero's character rows), the game's three sample menu movies
(tools/swfgen/menus) and the menus' font.

    /usr/bin/python3 inventory_data.py OUT_DIR
"""
import os
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
DESIGN = os.path.join(ROOT, "tests", "sources", "Game", "Menus", "Screens", "menus_design_data.py")
FONT = "/usr/share/fonts/truetype/komatuna/komatuna-p.ttf"


def main():
    out = sys.argv[1]
    env = dict(os.environ, PYTHONPATH=os.path.join(ROOT, "tools"), PYTHONDONTWRITEBYTECODE="1")
    subprocess.run([sys.executable, DESIGN, out], env=env, check=True, stdout=subprocess.DEVNULL)
    subprocess.run([sys.executable, "-m", "swfgen.menus", out], env=env, check=True, stdout=subprocess.DEVNULL)
    if os.path.exists(FONT):
        shutil.copyfile(FONT, os.path.join(out, "Komatuna P.ttf"))


if __name__ == "__main__":
    main()
