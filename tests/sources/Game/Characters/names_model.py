#!/usr/bin/env python3
"""Writes a character property names file with struct, in property id order:
    names_model.py OUT_FILE
Format (little-endian): a signed 32-bit count, then per name an unsigned 32-bit length and its
bytes without terminator. The names are those of the design-data fixture writer.
"""
import os
import struct
import sys

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "..", "tools", "designdata"))
from schema import PROPERTY_NAMES  # noqa: E402


def main():
    out = [struct.pack("<i", len(PROPERTY_NAMES))]
    for name in PROPERTY_NAMES:
        b = name.encode("ascii")
        out.append(struct.pack("<I", len(b)) + b)
    os.makedirs(os.path.dirname(sys.argv[1]), exist_ok=True)
    with open(sys.argv[1], "wb") as f:
        f.write(b"".join(out))


if __name__ == "__main__":
    main()
