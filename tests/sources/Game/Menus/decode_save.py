"""Decodes a save file with struct alone, independently of the game's reader: a 32-bit section
count, then per section a 32-bit payload size, a four-byte tag and the payload (little-endian).
Prints one line per section, "section TAG SIZE", and for the level states ("LVLS": version,
level count and (id, state) byte pairs, location count and pairs) one line per pair,
"level ID STATE" or "location ID STATE". An empty or missing file prints "empty".

    decode_save.py FILE"""
import struct
import sys


def main(path):
    try:
        data = open(path, "rb").read()
    except OSError:
        data = b""
    if len(data) < 4 or struct.unpack_from("<I", data, 0)[0] == 0:
        print("empty")
        return 0
    (count,) = struct.unpack_from("<I", data, 0)
    at = 4
    for _ in range(count):
        size, tag = struct.unpack_from("<I4s", data, at)
        at += 8
        payload = data[at:at + size]
        at += size
        name = tag.rstrip(b"\0").decode("ascii")
        print("section %s %d" % (name, size))
        if name == "LVLS":
            version, levels = struct.unpack_from("<iI", payload, 0)
            p = 8
            for _ in range(levels):
                print("level %d %d" % struct.unpack_from("<BB", payload, p))
                p += 2
            (locations,) = struct.unpack_from("<I", payload, p)
            p += 4
            for _ in range(locations):
                print("location %d %d" % struct.unpack_from("<BB", payload, p))
                p += 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
