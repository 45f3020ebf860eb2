#!/usr/bin/env python3
"""Decodes an inventory save section ("PINV") with struct, independently of the game:
    pinv_decode.py FILE
Layout, little-endian: gold (s32), entry count (s32), then per entry equipment slot, item row,
quantity, value (s32 each), new-item byte, power count (s32) and the power rows (s32 each).
Prints "gold <n>", then one line per entry "<slot> <row> <qty> <value> <new> <powers>", and
"end <bytes left>".
"""
import struct
import sys


def main():
    with open(sys.argv[1], "rb") as f:
        data = f.read()
    gold, count = struct.unpack_from("<ii", data, 0)
    print("gold %d" % gold)
    pos = 8
    for _ in range(count):
        slot, row, qty, value, new, npow = struct.unpack_from("<iiiiBi", data, pos)
        pos += 21 + 4 * npow
        print("%d %d %d %d %d %d" % (slot, row, qty, value, new, npow))
    print("end %d" % (len(data) - pos))


if __name__ == "__main__":
    main()
