"""The command line of a test's movie fixtures: `SCRIPT OUT` writes each movie as OUT/<name>.swf;
`SCRIPT --check` compares every movie as yaswfp decodes it, field by field, with the writer's
model and exits 1 on a difference."""
import os
import sys


def main(movies, argv=None):
    """movies: (name, function making the movie) pairs."""
    argv = sys.argv if argv is None else argv
    if argv[1] == "--check":
        # Only the check needs yaswfp and numpy.
        from . import check
        failed = False
        for name, make in movies:
            movie = make()
            for d in check.compare_movie(movie, movie.bytes()):
                print("%s.swf: %s" % (name, d))
                failed = True
        sys.exit(1 if failed else 0)
    out = argv[1]
    os.makedirs(out, exist_ok=True)
    for name, make in movies:
        with open(os.path.join(out, name + ".swf"), "wb") as f:
            f.write(make().bytes())
