"""Decodes a save file with Python's struct module, independently of the game's reader, and
prints one line per value, sorted:

    /usr/bin/python3 decode_save.py FILE

File (little-endian): a 32-bit section count, then per section a 32-bit payload size, four
tag bytes and the payload. Known payloads: LANG, SLOT, CLVL, CCLS, LVLE, DIFF (one signed
32-bit value), NAME, LVLN (a 32-bit length and the bytes), OPTS (a count, then per option a
length-counted name and a signed 32-bit value). Lines: "TAG=value", "OPTS.<name>=value";
other sections print "TAG:<size> bytes". A file that is cut or whose sections overrun
prints "damaged" and exits with status 1; a missing or empty file, or one without sections,
prints "empty".
"""
import struct
import sys

INT_TAGS = ("LANG", "SLOT", "CLVL", "CCLS", "LVLE", "DIFF")
TEXT_TAGS = ("NAME", "LVLN")


def counted_text(payload, offset):
    (n,) = struct.unpack_from("<I", payload, offset)
    end = offset + 4 + n
    if end > len(payload):
        raise ValueError("text overruns its section")
    return payload[offset + 4:end].decode("utf-8", "replace"), end


def decode(data):
    lines = []
    (count,) = struct.unpack_from("<I", data, 0)
    offset = 4
    for _ in range(count):
        size, tag = struct.unpack_from("<I4s", data, offset)
        offset += 8
        payload = data[offset:offset + size]
        if len(payload) != size:
            raise ValueError("section overruns the file")
        offset += size
        tag = tag.split(b"\0")[0].decode("ascii", "replace")
        if tag in INT_TAGS and size >= 4:
            lines.append("%s=%d" % (tag, struct.unpack_from("<i", payload, 0)[0]))
        elif tag in TEXT_TAGS and size >= 4:
            lines.append("%s=%s" % (tag, counted_text(payload, 0)[0]))
        elif tag == "OPTS" and size >= 4:
            (n,) = struct.unpack_from("<I", payload, 0)
            at = 4
            for _ in range(n):
                name, at = counted_text(payload, at)
                (value,) = struct.unpack_from("<i", payload, at)
                at += 4
                lines.append("OPTS.%s=%d" % (name, value))
        else:
            lines.append("%s:%d bytes" % (tag, size))
    return sorted(lines)


def main():
    try:
        with open(sys.argv[1], "rb") as f:
            data = f.read()
    except FileNotFoundError:
        data = b""
    if not data:
        print("empty")
        return 0
    try:
        lines = decode(data)
        for line in lines or ["empty"]:
            print(line)
    except (struct.error, ValueError):
        print("damaged")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
