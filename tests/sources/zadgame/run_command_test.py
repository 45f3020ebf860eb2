#!/usr/bin/env python3
"""The run command (tools/run-game.sh) as a user sees it on a built tree: nothing printed but
the game's own lines, and one line with the reason when the build really rebuilds something.

    run_command_test.py WORK_FOLDER [unittest arguments]

Building the game itself takes minutes, so the command runs in a small stand-in of the
repository: the real run command and set-up script beside a small CMake project that globs
its source folder as the game's layers do (CMake then checks the folder on every build) and
builds a "zadgame" that prints one line; the sample data keeper is a stand-in that has nothing
to make.
"""
import os
import shutil
import subprocess
import sys
import time
import unittest

sys.dont_write_bytecode = True
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
WORK = None

PROJECT = """cmake_minimum_required(VERSION 3.16)
project(runcommand C)
add_subdirectory(sources)
"""
SOURCES = """file(GLOB game_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
add_executable(zadgame ${game_sources})
"""
MAIN = """#include <stdio.h>
#include "game.h"
int main(int argc, char** argv) { fprintf(stderr, "game: %s with %d arguments\\n", GAME_WORD, argc - 1); return 0; }
"""
HEADER = '#define GAME_WORD "started"\n'
# What the stand-in game prints, given one argument.
GAME_LINE = "game: started with 1 arguments"
KEEPER = "import os, sys\nos.makedirs(sys.argv[1], exist_ok=True)\n"


class RunCommand(unittest.TestCase):
    def setUp(self):
        if shutil.which("ninja") is None:
            self.skipTest("ninja missing (tools/setup.sh installs it)")
        self.root = os.path.join(WORK, self.id().rsplit(".", 1)[-1])
        shutil.rmtree(self.root, ignore_errors=True)
        os.makedirs(os.path.join(self.root, "tools", "sampledata"))
        for script in ("run-game.sh", "setup.sh"):
            os.symlink(os.path.join(ROOT, "tools", script), os.path.join(self.root, "tools", script))
        self.write("tools/sampledata/sample_data.py", KEEPER)
        self.write("CMakeLists.txt", PROJECT)
        self.write("sources/CMakeLists.txt", SOURCES)
        self.write("sources/main.c", MAIN)
        self.write("sources/game.h", HEADER)

    def write(self, path, text):
        """Writes a file of the stand-in repository. A file the build reads gets a time after
        the game's: a change made within the file system's clock tick after a build would look
        as old as the build's outputs."""
        full = os.path.join(self.root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        game = os.path.join(self.root, "build", "sources", "zadgame")
        while True:
            with open(full, "w") as f:
                f.write(text)
            if not os.path.exists(game) or os.stat(full).st_mtime_ns > os.stat(game).st_mtime_ns:
                return
            time.sleep(0.05)

    def run_command(self):
        """The run command's lines (standard output and error) and its exit status."""
        run = subprocess.run(["bash", os.path.join(self.root, "tools", "run-game.sh"), "--scale"],
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, universal_newlines=True,
                             env=dict(os.environ, NINJA_STATUS=">> "))
        return run.stdout.splitlines(), run.returncode

    def built(self):
        lines, status = self.run_command()
        self.assertEqual(0, status, lines)
        self.assertEqual(["run-game: building the game for the first time (a few minutes)", GAME_LINE], lines)

    def test_a_built_unchanged_tree_prints_only_the_game_s_lines(self):
        self.built()
        for _ in range(2):
            lines, status = self.run_command()
            self.assertEqual(0, status, lines)
            self.assertEqual([GAME_LINE], lines)

    def test_a_real_change_is_said_once_with_its_reason_and_the_next_run_is_quiet(self):
        self.built()
        changes = [
            ("a source's text", "sources/main.c", MAIN.replace("arguments", "arguments "),
             "run-game: rebuilding the game (sources/main.c and maybe more changed since the last build)",
             GAME_LINE.replace("arguments", "arguments ")),
            ("a header's text", "sources/game.h", HEADER.replace("started", "restarted"),
             "run-game: rebuilding the game (sources/game.h and maybe more changed since the last build)",
             "game: restarted with 1 arguments "),
            ("a new file in the globbed folder", "sources/extra.c", "int extra(void) { return 1; }\n",
             "run-game: rebuilding the game (files added to or removed from a source folder since the last build)",
             "game: restarted with 1 arguments "),
            ("the project's CMake file", "sources/CMakeLists.txt", SOURCES + "# changed\n",
             "run-game: rebuilding the game (sources/CMakeLists.txt and maybe more changed since the last build)",
             "game: restarted with 1 arguments "),
        ]
        for what, path, text, said, game_line in changes:
            self.write(path, text)
            lines, status = self.run_command()
            self.assertEqual(0, status, lines)
            self.assertEqual([said, game_line], lines, what)
            lines, status = self.run_command()
            self.assertEqual(0, status, lines)
            self.assertEqual([game_line], lines, "the run after %s" % what)

    def test_a_failed_build_shows_its_end_and_names_the_log(self):
        self.built()
        self.write("sources/main.c", MAIN + "this is not C\n")
        lines, status = self.run_command()
        self.assertNotEqual(0, status, lines)
        self.assertEqual("run-game: rebuilding the game (sources/main.c and maybe more changed since the last build)",
                         lines[0])
        self.assertEqual("run-game: the build failed; its whole output is in build/run-game-build.log", lines[-1])
        self.assertTrue(any("this is not C" in line for line in lines), lines)
        self.assertNotIn(GAME_LINE, lines)


if __name__ == "__main__":
    WORK = os.path.abspath(sys.argv[1])
    unittest.main(argv=[sys.argv[0]] + sys.argv[2:])
