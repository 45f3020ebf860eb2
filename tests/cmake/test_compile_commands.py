#!/usr/bin/env python3
"""The build's compile commands (compile_commands.json) hold the clone's absolute path only where
the compiler cache rewrites it to a relative one (CCACHE_BASEDIR): include folders, a forced
include, the source file and the object. Anywhere else (a macro naming a fixture folder, say) the
command differs from clone to clone and a fresh clone misses the cache for that file.

    test_compile_commands.py <build tree> <source tree>
"""
import json
import os
import shlex
import sys
import unittest

sys.dont_write_bytecode = True

# Options whose path ccache makes relative, as "-I/x" or "-I /x".
REWRITTEN = ("-I", "-isystem", "-iquote", "-idirafter", "-include", "-imacros", "-o", "-MF", "-MT", "-MQ")


def clone_paths(arguments, source_file, roots):
    """The arguments of one compile command that hold one of the roots where ccache leaves them."""
    found = []
    previous = ""
    for argument in arguments[1:]:
        if any(root in argument for root in roots) and argument != source_file and previous not in REWRITTEN \
                and not any(argument.startswith(option) for option in REWRITTEN):
            found.append(argument)
        previous = argument
    return found


def arguments_of(entry):
    if "arguments" in entry:
        return entry["arguments"]
    return shlex.split(entry["command"])


class CloneMacros(unittest.TestCase):
    """The rule itself, on commands written out here."""

    def test_rewritten_places_pass_and_others_are_named(self):
        roots = ["/a/clone"]
        cases = [
            (["c++", "-I/a/clone/engine", "-isystem", "/a/clone/x", "-o", "o.o", "-c", "/a/clone/f.cpp"], []),
            (["c++", "-include/a/clone/tests/support/RuntimePaths.h", "-c", "/a/clone/f.cpp"], []),
            (["c++", '-DZAD_X="/a/clone/build/x"', "-c", "/a/clone/f.cpp"], ['-DZAD_X="/a/clone/build/x"']),
            (["c++", '-DZAD_X=zadtest::buildPath("x")', "-c", "/a/clone/f.cpp"], []),
            (["c++", "-fsanitize-ignorelist=/a/clone/tools/ignore.txt", "-c", "/a/clone/f.cpp"],
             ["-fsanitize-ignorelist=/a/clone/tools/ignore.txt"]),
            (["c++", "-c", "/a/clone/other.cpp"], ["/a/clone/other.cpp"]),
        ]
        for arguments, expected in cases:
            with self.subTest(arguments=arguments):
                self.assertEqual(expected, clone_paths(arguments, "/a/clone/f.cpp", roots))


class ThisBuild(unittest.TestCase):
    build = None
    source = None

    def test_no_compile_command_holds_the_clone_path_where_the_cache_keeps_it(self):
        with open(os.path.join(self.build, "compile_commands.json")) as f:
            entries = json.load(f)
        self.assertTrue(entries)
        self.maxDiff = None
        roots = sorted({os.path.realpath(self.build), os.path.realpath(self.source), self.build, self.source})
        offenders = []
        for entry in entries:
            for argument in clone_paths(arguments_of(entry), entry["file"], roots):
                offenders.append("%s: %s" % (entry["file"], argument))
        self.assertEqual([], offenders[:20], "%d arguments hold the clone's path" % len(offenders))


if __name__ == "__main__":
    ThisBuild.build, ThisBuild.source = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1])
