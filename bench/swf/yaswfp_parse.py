"""The reference of the SWF loading benchmark: Debian's yaswfp (through the writer's oracle
module, which carries its small corrections) parses every movie of a folder (or one movie);
prints the seconds one pass takes, as the best of PASSES passes.

    /usr/bin/python3 yaswfp_parse.py FOLDER|MOVIE PASSES
"""
import glob
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))

from swfgen import oracle  # noqa: E402


def main(folder, passes):
    paths = [folder] if os.path.isfile(folder) else sorted(glob.glob(os.path.join(folder, "*.swf")))
    movies = []
    for p in paths:
        with open(p, "rb") as f:
            movies.append(f.read())
    best = None
    for _ in range(passes):
        start = time.perf_counter()
        for data in movies:
            oracle.parse(data)
        elapsed = time.perf_counter() - start
        best = elapsed if best is None else min(best, elapsed)
    print("%.9f %d" % (best, len(movies)))


if __name__ == "__main__":
    main(sys.argv[1], int(sys.argv[2]))
