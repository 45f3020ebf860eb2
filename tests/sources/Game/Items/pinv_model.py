#!/usr/bin/env python3
"""Writes inventory save sections ("PINV") with struct, and what an inventory holding what
they validly describe saves again, for InventorySaveTest.cpp:
    pinv_model.py OUT_DIR
For each case, OUT_DIR/<case>.pinv is the section as stored and OUT_DIR/<case>.expected the
section the game must write after loading it. Layout, little-endian: gold (s32), count (s32),
then per entry slot, item row, quantity, value (s32 each), new-item byte, power count (s32)
and the power rows (s32 each).
"""
import os
import struct
import sys

# The design rows of InventorySaveTest.cpp: item row -> (item type, slot column).
ITEMS = {0: (0, -3), 1: (8, 8), 2: (11, -1), 3: (12, -1), 4: (9, -1)}
POWER_ROWS = 3


def sort_key(power):
    return 10 - power   # the sort column of power row p


def section(gold, entries, count=None):
    out = struct.pack("<ii", gold, len(entries) if count is None else count)
    for slot, row, qty, value, new, powers in entries:
        out += struct.pack("<iiiiBi", slot, row, qty, value, new, len(powers))
        out += b"".join(struct.pack("<i", p) for p in powers)
    return out


def load(data):
    """What a loaded inventory holds: (gold, entries), bad entries skipped."""
    if len(data) < 8:
        return None
    gold, count = struct.unpack_from("<ii", data, 0)
    pos, entries = 8, []
    if count < 0 or count * 21 > len(data) - 8:
        return gold, entries
    for _ in range(count):
        if pos + 21 > len(data):
            break
        slot, row, qty, value, new, npow = struct.unpack_from("<iiiiBi", data, pos)
        pos += 21
        if npow < 0 or npow * 4 > len(data) - pos:
            break
        powers = list(struct.unpack_from("<%di" % npow, data, pos))
        pos += 4 * npow
        if row not in ITEMS or qty < 1:
            continue
        powers = sorted([p for p in powers if 0 <= p < POWER_ROWS], key=sort_key)
        if slot < -1 or slot > 8:
            slot = -1
        typ, column = ITEMS[row]
        if typ == 11:            # saved gold items join the purse
            gold += value
            continue
        if column == -1:
            slot = -1
        entries.append([slot, row, qty, value, 1 if new else 0, powers])
    return gold, entries


CASES = {
    "empty": section(1234, []),
    "full": section(99, [(1, 0, 1, 50, 1, [2, 0]), (8, 1, 1, 30, 0, [1]), (-1, 3, 7, 2, 1, []),
                         (-1, 4, 3, 500, 0, [0, 1, 2]), (-1, 0, 2, 40, 1, [])]),
    "gold_item": section(10, [(-1, 2, 1, 25, 1, []), (-1, 4, 1, 5, 0, [])]),
    "bad_rows": section(5, [(-1, 17, 1, 1, 1, [0]), (-1, -3, 1, 1, 1, []), (-1, 4, 1, 9, 1, [5, 1, -2])]),
    "bad_quantity": section(5, [(-1, 4, 0, 1, 1, []), (1, 0, -2147483648, 1, 1, [1]), (-1, 4, 2, 1, 1, [])]),
    "bad_slot": section(5, [(42, 1, 1, 1, 1, []), (-7, 0, 1, 1, 0, []), (8, 4, 1, 1, 0, [])]),
    "huge_count": section(77, [(-1, 4, 1, 1, 1, [])], count=0x7FFFFFFF),
    "negative_count": section(77, [], count=-4),
    "truncated": section(3, [(-1, 4, 1, 1, 1, [0]), (-1, 4, 2, 2, 1, [1])])[:-3],
    "huge_powers": section(3, [(-1, 4, 1, 1, 1, [])])[:-4] + struct.pack("<i", 0x40000000),
}


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    names = []
    for name, data in sorted(CASES.items()):
        with open(os.path.join(out, name + ".pinv"), "wb") as f:
            f.write(data)
        loaded = load(data)
        with open(os.path.join(out, name + ".expected"), "wb") as f:
            if loaded is not None:
                f.write(section(loaded[0], loaded[1]))
        names.append(name)
    with open(os.path.join(out, "cases.txt"), "w") as f:
        f.write("\n".join(names) + "\n")


if __name__ == "__main__":
    main()
