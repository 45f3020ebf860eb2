#!/usr/bin/env python3
"""Seeds of fuzz_menus_commands: the bad-arguments movie of the menu command tests, cut into
movies of a few commands each (every command with every bad argument over all of them), so
that each seed runs in a fraction of a second.

    menus_commands.py OUTPUT_FOLDER
"""
import os
import sys

sys.dont_write_bytecode = True
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "tests", "sources", "Game", "Menus", "Commands"))

import menu_command_fixtures as fixtures  # noqa: E402

COMMANDS_PER_SEED = 4


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    commands = fixtures.COMMANDS
    for first in range(0, len(commands), COMMANDS_PER_SEED):
        part = commands[first:first + COMMANDS_PER_SEED]
        with open(os.path.join(out, "badargs-%02d.swf" % (first // COMMANDS_PER_SEED)), "wb") as f:
            f.write(fixtures.badargs_movie(part, answers=False).bytes())


if __name__ == "__main__":
    main()
