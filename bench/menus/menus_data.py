#!/usr/bin/env python3
"""The menu benchmark's data folder: the design writer's test set (tables and texts), the
game's three sample menu movies (tools/swfgen/menus) and the menus' font.

    /usr/bin/python3 menus_data.py OUT_DIR
"""
import os
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
FONT = "/usr/share/fonts/truetype/komatuna/komatuna-p.ttf"


def main():
    out = sys.argv[1]
    env = dict(os.environ, PYTHONPATH=os.path.join(ROOT, "tools"), PYTHONDONTWRITEBYTECODE="1")
    subprocess.run([sys.executable, os.path.join(ROOT, "tools", "designdata", "write_design_data.py"),
                    "--out", out, "--scale", "test"], env=env, check=True, stdout=subprocess.DEVNULL)
    subprocess.run([sys.executable, "-m", "swfgen.menus", out], env=env, check=True, stdout=subprocess.DEVNULL)
    if os.path.exists(FONT):
        shutil.copyfile(FONT, os.path.join(out, "Komatuna P.ttf"))


if __name__ == "__main__":
    main()
