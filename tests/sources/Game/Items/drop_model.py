#!/usr/bin/env python3
"""Independent model of item drop points, for DropTest.cpp:
    drop_model.py OUT_FILE
For fixed seeds it computes where DropInventory sends each of n entries over the grid of
DropTest.cpp (tiles of 200 units centred on multiples of 200; tiles whose x index is 3 are
obstructed), with or without a looter, and the seed after the drop.
"""
import math
import os
import sys

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "..", "tools", "gamerandom"))
from gamerandom import GameRandom  # noqa: E402

TILE = 200.0


def snap(p):
    ix, iy = math.floor(p[0] / TILE + 0.5), math.floor(p[1] / TILE + 0.5)
    return (ix, iy), [ix * TILE, iy * TILE, p[2]]


def obstructed(tile):
    return tile[0] == 3


def drop_point(rng, source, looter):
    if looter is None:
        x = source[0] + rng.get(500) - 250
        y = source[1] + rng.get(500) - 250
        return [x, y, source[2]]
    d = [looter[i] - source[i] for i in range(3)]
    length = math.sqrt(sum(c * c for c in d))
    n = [c / length for c in d] if length > 0 else [1.0, 0.0, 0.0]
    distance = rng.get(200) + 150
    side = rng.get(300) - 150
    return [source[0] + n[0] * distance + n[1] * side, source[1] + n[1] * distance - n[0] * side,
            source[2] + n[2] * distance]


def drop(seed, count, source, looter):
    rng = GameRandom(seed)
    used, out = set(), []
    for _ in range(count):
        placed = False
        for _ in range(20):
            p = drop_point(rng, source, looter)
            tile, p = snap(p)
            if tile not in used and not obstructed(tile):
                used.add(tile)
                placed = True
                break
        if not placed:
            p = list(looter if looter is not None else source)
        q = int(TILE) // 4
        p[0] += rng.get(2 * q) - q
        p[1] += rng.get(2 * q) - q
        out.append(p)
    return out, rng.seed


CASES = [(1, 3, (0.0, 0.0, 10.0), None), (77, 5, (400.0, -200.0, 0.0), None),
         (12345, 4, (0.0, 0.0, 0.0), (300.0, 400.0, 0.0)), (-9, 5, (1000.0, 1000.0, 5.0), (1000.0, 600.0, 5.0)),
         (31, 2, (0.0, 0.0, 0.0), (0.0, 0.0, 0.0))]


def main():
    lines = ["// Written by drop_model.py: {seed, count, source, has looter, looter, seed after, points}."]
    for seed, count, source, looter in CASES:
        points, after = drop(seed, count, source, looter)
        lk = looter if looter is not None else (0.0, 0.0, 0.0)
        body = ", ".join("{%.4f, %.4f, %.4f}" % tuple(p) for p in points)
        lines.append("{%d, %d, {%.1f, %.1f, %.1f}, %s, {%.1f, %.1f, %.1f}, %d, {%s}}," % (
            seed, count, source[0], source[1], source[2], "true" if looter is not None else "false",
            lk[0], lk[1], lk[2], after, body))
    with open(sys.argv[1], "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
