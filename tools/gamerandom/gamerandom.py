"""Independent model of the game-wide random generator, for golden sequences in tests.

The seed steps as (seed * 59051 + 177149) in signed 32-bit arithmetic (the product and the
sum wrap modulo 2**32), then takes the remainder modulo 14348907 with the sign of the
dividend (C's truncating %), so the seed can turn negative. A draw below n is |seed % n|
(again C's truncating %); n = 0 gives 0 and leaves the seed alone.

Use it as a module (from a test's Python script) or from the command line:
    /usr/bin/python3 tools/gamerandom/gamerandom.py SEED N [N ...]
prints the draws for the given bounds, one a line, then the final seed.
"""
import ctypes
import sys


def _c_rem(a, b):
    """C's % on ints: the remainder has the sign of the dividend."""
    r = abs(a) % abs(b)
    return -r if a < 0 else r


class GameRandom:
    def __init__(self, seed=0):
        self.seed = ctypes.c_int32(seed).value

    def step(self):
        wrapped = ctypes.c_int32(ctypes.c_int32(self.seed * 59051).value + 177149).value
        self.seed = _c_rem(wrapped, 14348907)
        return self.seed

    def get(self, n):
        """GetRandom(n): a draw in 0 .. |n| - 1."""
        n = ctypes.c_int32(n).value
        if n == 0:
            return 0
        self.step()
        return abs(_c_rem(self.seed, n))


def main(argv):
    if len(argv) < 2:
        print(__doc__)
        return 2
    rng = GameRandom(int(argv[1]))
    for n in argv[2:]:
        print(rng.get(int(n)))
    print("seed", rng.seed)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
