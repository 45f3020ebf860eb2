"""Writes the three menu movies and lints them; see the package's docstring."""
import os
import sys
import time

from .. import lint
from . import manifest, movies


def main(argv):
    args = list(argv[1:])
    manifests = None
    if "--manifests" in args:
        i = args.index("--manifests")
        manifests = args[i + 1]
        del args[i:i + 2]
    if len(args) != 1:
        print("usage: python3 -m swfgen.menus OUT [--manifests DIR]", file=sys.stderr)
        return 2
    out = args[0]
    start = time.time()
    written = movies.build()
    wanted = manifest.movies()
    failed = False
    for name, data in sorted(written.items()):
        problems = lint.lint(data, wanted[name])
        for p in problems:
            print("%s: %s" % (name, p), file=sys.stderr)
        failed = failed or bool(problems)
        path = os.path.join(out, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
    if manifests:
        manifest.write(manifests)
    if failed:
        return 1
    print("swfgen.menus: wrote %d movies to %s in %.1f s" % (len(written), out, time.time() - start))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
