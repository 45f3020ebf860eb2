#!/usr/bin/env python3
"""Writes the character save sections "SKIL", "SPEL" and "PROP" with struct, and the section
the game must write again after loading each into a fresh character of SaveChunksTest.cpp
(six skill entries, five faeries whose spell lists reach level 3, the test rule words):
    chunks_model.py OUT_DIR
OUT_DIR/<tag>_<case>.bin is the stored section, OUT_DIR/<tag>_<case>.expected the section
after loading; OUT_DIR/cases.txt lists "<tag> <case>" lines.
"""
import os
import struct
import sys

VERSION = 0x00010000
SKILLS = 6
FAERIES = 5
MAX_SKILL = 10
MAX_FAERY = 3
SAVED_IDS = {15, 22, 25, 29, 96, 97, 98, 99, 100, 101}   # rule words with bit 0x2


def skil(entries, version=VERSION, n=None):
    out = struct.pack("<II", version, len(entries) if n is None else n)
    return out + b"".join(struct.pack("<hB", lv, slot) for lv, slot in entries)


def spel(current, entries, version=VERSION, n=None):
    out = struct.pack("<IiI", version, current, len(entries) if n is None else n)
    return out + b"".join(struct.pack("<hB", lv, st) for lv, st in entries)


def prop(values, count=145):
    return struct.pack("<i", count) + b"".join(struct.pack("<i", v) for v in values)


def load_skil(data):
    entries = [(0, 255)] * SKILLS
    if len(data) < 8:
        return skil(entries)
    version, n = struct.unpack_from("<II", data, 0)
    if version != VERSION or n != SKILLS or len(data) - 8 < 3 * n:
        return skil(entries)
    entries = []
    for k in range(n):
        lv, slot = struct.unpack_from("<hB", data, 8 + 3 * k)
        entries.append((max(0, min(lv, MAX_SKILL)), slot))
    return skil(entries)


def load_spel(data):
    current, entries = 0, [(0, 0)] * FAERIES
    if len(data) >= 8:
        version, cur = struct.unpack_from("<Ii", data, 0)
        if version == VERSION:
            if 0 <= cur < FAERIES:
                current = cur
            if len(data) >= 12:
                n, = struct.unpack_from("<I", data, 8)
                if n == FAERIES and len(data) - 12 >= 3 * n:
                    entries = []
                    for k in range(n):
                        lv, st = struct.unpack_from("<hB", data, 12 + 3 * k)
                        entries.append((max(0, min(lv, MAX_FAERY)), st))
    return spel(current, entries)


def load_prop(data):
    values = [0] * 145
    if len(data) >= 4 + 145 * 4 and struct.unpack_from("<i", data, 0)[0] == 145:
        got = struct.unpack_from("<145i", data, 4)
        values = [got[i] if i in SAVED_IDS else 0 for i in range(145)]
    return prop(values)


SIX = [(3, 0), (0, 255), (10, 1), (1, 255), (2, 2), (0, 255)]
FIVE = [(1, 1), (0, 0), (3, 1), (2, 1), (0, 0)]
CASES = {
    "SKIL": {
        "valid": skil(SIX),
        "five_for_six": skil(SIX[:5]),
        "version": skil(SIX, version=0x00020000),
        "short": skil(SIX)[:-2],
        "levels_beyond": skil([(200, 0), (-4, 255)] + SIX[2:]),
        "huge_count": skil(SIX, n=0xFFFFFFFF),
    },
    "SPEL": {
        "valid": spel(2, FIVE),
        "version": spel(2, FIVE, version=0x00020000),
        "four_for_five": spel(3, FIVE[:4]),
        "bad_current": spel(9, FIVE),
        "levels_beyond": spel(1, [(99, 1), (-7, 1)] + FIVE[2:]),
        "short": spel(1, FIVE)[:-1],
    },
    "PROP": {
        "valid": prop([i * 256 - 7 for i in range(145)]),
        "count_144": prop([5] * 145, count=144),
        "short": prop([5] * 145)[:-1],
    },
}
LOADERS = {"SKIL": load_skil, "SPEL": load_spel, "PROP": load_prop}


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    listing = []
    for tag, cases in CASES.items():
        for name, data in cases.items():
            with open(os.path.join(out, "%s_%s.bin" % (tag, name)), "wb") as f:
                f.write(data)
            with open(os.path.join(out, "%s_%s.expected" % (tag, name)), "wb") as f:
                f.write(LOADERS[tag](data))
            listing.append("%s %s" % (tag, name))
    with open(os.path.join(out, "cases.txt"), "w") as f:
        f.write("\n".join(listing) + "\n")


if __name__ == "__main__":
    main()
