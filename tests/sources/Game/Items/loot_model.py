#!/usr/bin/env python3
"""Independent model of loot generation over the small design tables of LootTest.cpp.

Writes a C++ include with the items that loot rows yield for fixed seeds and bonuses:
    loot_model.py OUT_FILE
Every draw goes through tools/gamerandom (the one Python model of the game's generator), in
the documented order: the table walk, one item pick per chosen entry, then per item its
number of powers, its power picks and (gold only) its amount.
"""
import ctypes
import os
import sys

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "..", "tools", "gamerandom"))
from gamerandom import GameRandom  # noqa: E402

# The tables, as LootTest.cpp builds them.
NUMPROB = [[(1, 1), (2, 1), (3, 2)], [(0, 3), (1, 2), (2, 1), (3, 1)], [(0, 0)], [(2, 1)]]
ITEMS = [  # (type, first value, second value)
    (0, 10, 3), (5, 7, 4), (11, 5, 60), (12, 1, 1), (7, 2, 9)]
ITEMLIST = [[(0, 5, 1), (1, 3, 1), (4, 2, 1)], [(2, 1, 1)], [(3, 1, -2)], [(0, 0, 2), (1, 0, 1)]]
POWERS = [  # (bonus ids, first value, second value, sort key, monopoly row)
    ([1], 3, 4, 2, 0), ([1], 5, 2, 1, 0), ([2], 1, 7, 3, 1), ([5], 2, 2, 0, -1), ([6], 4, 1, 5, 2)]
MONOPOLY = [[1], [2], [6]]
POWERLIST = [[(0, 3), (1, 2), (2, 4), (3, 1), (4, 2)], [(0, 1), (1, 1), (1, 2)]]
# Loot rows: (pick-count row, candidates, guaranteed, sub-tables); entries are
# (item list, power list, power-count row, weight).
LOOT = [
    (0, [(0, 0, 1, 4), (1, -1, 2, 1), (2, -1, 2, 1)], [], []),
    (3, [], [(1, -1, 2, 0)], [2, 3]),
    (0, [(0, 0, 1, 2), (3, -1, 2, 1)], [(2, -1, 2, 0)], []),
    (0, [(0, 1, 3, 1)], [], [4]),
    (0, [(1, -1, 2, 3)], [], []),
    (3, [(0, -1, 2, 1)], [], [5]),
]
MAX_DEPTH = 16


def i32(v):
    return ctypes.c_int32(v).value


def u32(v):
    return v & 0xFFFFFFFF


class Model:
    def __init__(self, seed):
        self.rng = GameRandom(seed)

    def pick(self, weights):
        total = u32(sum(weights))
        if not weights or total == 0:
            return 0
        r = u32(self.rng.get(i32(total)))
        for i, w in enumerate(weights):
            if r < u32(w):
                return i
            r = u32(r - u32(w))
        return 0

    def quantity(self, row, bonus):
        if row < 0 or row >= len(NUMPROB) or not NUMPROB[row]:
            return 0
        weights = [w for _, w in NUMPROB[row]]
        total = u32(sum(weights))
        if total == 0:
            return 0
        r = u32(self.rng.get(i32(total)) + bonus)
        if not r < total:
            r = total - 1
        for v, w in NUMPROB[row]:
            if r < u32(w):
                return v
            r = u32(r - u32(w))
        return 0

    def table(self, row, chosen, pool, depth=0):
        if row < 0 or row >= len(LOOT) or depth > MAX_DEPTH:
            return
        picks_row, cands, guaranteed, subs = LOOT[row]
        chosen.extend(guaranteed)
        if cands:
            if pool is not None:
                pool.extend(cands)
            else:
                for _ in range(self.quantity(picks_row, 0)):
                    chosen.append(cands[self.pick([c[3] for c in cands])])
        local = []
        for s in subs:
            self.table(s, chosen, pool if pool is not None else local, depth + 1)
        if pool is None and local:
            for _ in range(self.quantity(picks_row, 0)):
                chosen.append(local[self.pick([c[3] for c in local])])

    def powers(self, entry, magic):
        if entry[1] == -1:
            return []
        wanted = self.quantity(entry[2], magic >> 8)
        plist = POWERLIST[entry[1]]
        if wanted >= len(plist):
            return [p for p, _ in plist]
        got, taken, rejections = [], set(), 0

        def excluded(p):
            row = POWERS[p][4]
            return row != -1 and any(a in taken for a in MONOPOLY[row])
        while len(got) < wanted:
            p = plist[self.pick([w for _, w in plist])][0]
            if excluded(p):
                rejections += 1
                if rejections >= 10:
                    break
                continue
            got.append(p)
            taken.update(POWERS[p][0])
            rejections = 0
        for p, _ in plist:
            if len(got) >= wanted:
                break
            if excluded(p):
                continue
            got.append(p)
            if len(got) >= wanted:
                break
            taken.update(POWERS[p][0])
        return got

    def loot(self, row, gold_bonus, magic):
        chosen = []
        self.table(row, chosen, None)
        records = []
        for e in chosen:
            lst = ITEMLIST[e[0]]
            it = lst[self.pick([w for _, w, _ in lst])]
            records.append((it[0], e, it[2]))
        out = []
        for item, entry, qty in records:
            qty = 99 if qty == -2 else qty
            powers = self.powers(entry, magic)
            # Stable sort by sort key: the order the instance keeps.
            powers = sorted(powers, key=lambda p: POWERS[p][3])
            typ, a, b = ITEMS[item]
            if typ == 11:
                amount = i32(a + self.rng.get(i32(b - a + 1)))
                product = i32(i32(gold_bonus + 25600) * i32(amount * 256))
                q = product >> 8
                q = int(q / 100)  # truncates toward zero
                value = q >> 8
            else:
                value = i32(a * b + sum(POWERS[p][1] * POWERS[p][2] for p in powers))
            out.append((item, qty, value, powers))
        return out


CASES = [(1, 0, 0, 0), (7, 0, 0, 0), (12345, 0, 50 * 256, 0), (-5, 0, 0, 2 * 256), (99999, 1, 0, 0),
         (4242, 1, 25 * 256, 256), (31337, 3, 0, 0), (2, 3, 0, 0), (8, 5, 0, 0), (77, 0, 0, 30 * 256)]


def main():
    lines = ["// Written by loot_model.py: {seed, loot row, gold bonus, magic bonus, final seed, items}.",
             "// Each item: {row, quantity, value, power count, powers[4]}."]
    for seed, row, gold, magic in CASES:
        m = Model(seed)
        items = m.loot(row, gold, magic)
        body = ", ".join("{%d, %d, %d, %d, {%s}}" % (i, q, v, len(p), ", ".join(str(x) for x in (p + [0] * 4)[:4]))
                         for i, q, v, p in items)
        lines.append("{%d, %d, %d, %d, %d, {%s}}," % (seed, row, gold, magic, m.rng.seed, body))
    with open(sys.argv[1], "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
