"""Decodes a slot file with struct alone, independently of the game's reader: a 32-bit section
count, then per section a 32-bit payload size, a four-byte tag and the payload (little-endian).
Prints what a play-through leaves there:
    level N                 the character level ("CLVL")
    experience N            the "XP" value of the saved property sheet ("PROP": count, values)
    gold G items N          the inventory ("PINV": gold, count, entries)
    item ROW QUANTITY       one line per inventory entry
    quest ID STATE          one line per quest ("QUST": version, count, id/state bytes, stamp)
    level-state ID STATE    one line per level ("LVLS")
The first of the given files that exists is read; none prints "missing".

    decode_first_level_save.py FILE [FILE ...]"""
import os
import struct
import sys

XP = 22   # the "XP" property's index in the sheet


def sections(data):
    (count,) = struct.unpack_from("<I", data, 0)
    at = 4
    for _ in range(count):
        size, tag = struct.unpack_from("<I4s", data, at)
        at += 8
        yield tag.rstrip(b"\0").decode("ascii"), data[at:at + size]
        at += size


def inventory(payload):
    gold, count = struct.unpack_from("<ii", payload, 0)
    print("gold %d items %d" % (gold, count))
    at = 8
    for _ in range(count):
        _, row, quantity, _, _, powers = struct.unpack_from("<iiiiBi", payload, at)
        at += 21 + 4 * powers
        print("item %d %d" % (row, quantity))


def main(paths):
    path = next((p for p in paths if os.path.isfile(p)), None)
    if path is None:
        print("missing")
        return 0
    with open(path, "rb") as f:
        data = f.read()
    for tag, payload in sections(data):
        print("section %s %d" % (tag, len(payload)))
        if tag == "CLVL":
            print("level %d" % struct.unpack_from("<i", payload, 0))
        elif tag == "PROP":
            (count,) = struct.unpack_from("<i", payload, 0)
            if count > XP:
                print("experience %d" % struct.unpack_from("<i", payload, 4 + 4 * XP))
        elif tag == "PINV":
            inventory(payload)
        elif tag == "QUST":
            _, count = struct.unpack_from("<ii", payload, 0)
            for i in range(count):
                print("quest %d %d" % struct.unpack_from("<BB", payload, 8 + 6 * i))
        elif tag == "LVLS":
            _, levels = struct.unpack_from("<ii", payload, 0)
            for i in range(levels):
                print("level-state %d %d" % struct.unpack_from("<BB", payload, 8 + 2 * i))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
