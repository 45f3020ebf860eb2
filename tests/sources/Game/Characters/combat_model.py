#!/usr/bin/env python3
"""Independent model of the attack roll, for golden sequences in CombatTest.cpp:
    combat_model.py OUT_FILE
writes a C++ include with, per case, the seed, the roll's flags and arguments, the attacker's
and the victim's property values (ids and raw 8.8 values; every other property is 0) and the
result the roll must give, with the seed after it. All draws go through tools/gamerandom.
"""
import ctypes
import os
import random
import sys

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "..", "tools", "gamerandom"))
from gamerandom import GameRandom  # noqa: E402


def i32(v):
    return ctypes.c_int32(v).value


def sar(v, n):
    return i32(v) >> n


def s24(x):
    return i32((i32(x) << 8) & 0xFFFFFFFF) >> 8


def twice(x):
    return i32((i32(x) << 9) & 0xFFFFFFFF) >> 8


def mul8(a, b):
    return i32((a * b) >> 8)


def div(a, b):
    q = abs(a) // abs(b)
    return q if (a >= 0) == (b >= 0) else -q


def roll(rng, A, V, flags, value, element, fixed):
    def T(c, i):
        return c.get(i, 0) if 0 <= i <= 144 else -1

    res = dict(damage=-1, dotType=-1, dotDur=-1, dotDmg=-1, outcome=0, slow=0, element=element)
    la, lv = T(A, 15), T(V, 15)
    pct = lambda: rng.get(100) * 256  # noqa: E731
    h = pct()
    if flags & 0x1:
        cap, floor = 25088, 12800
        chance = i32(19200 + twice(la - lv) + (i32(i32(T(A, 33) - T(V, 42)) * 51) >> 8))
    elif flags & 0x2:
        cap, floor = 25088, 12800
        s = T(A, 102) + (T(A, 103 + element) if element != -1 else 0)
        chance = i32(19200 + twice(la - lv) + twice(s - T(V, 108)))
    else:
        cap, floor, chance = h + 1, h - 1, h + 1
    d = pct()
    if flags & 0x4:
        dodge, auto = i32(T(V, 43) + s24(lv - la)), 256000
    else:
        dodge, auto = d + 1, d - 1
    if h >= cap:
        res["outcome"] |= 0x01
        return res
    if not (h < floor or d >= auto):
        if h >= chance:
            res["outcome"] |= 0x01
            return res
        if not (flags & 0x2) and d < dodge:
            res["outcome"] |= 0x02
            return res
    b = pct()
    if flags & 0x10 and b < 25088 and b < T(V, 44) + s24(lv - la):
        res["outcome"] |= 0x04
    c = pct()
    if flags & 0x20:
        if c < 25088 and c < T(A, 46) + s24(la - lv):
            res["outcome"] |= 0x08
    elif flags & 0x40:
        if c < T(A, 109) + s24(la - lv):
            res["outcome"] |= 0x08

    def side(r, f1, p1, f2, p2, resist):
        if flags & f1:
            t = T(A, p1)
        elif flags & f2:
            t = T(A, p2)
        else:
            return False
        return i32(t + la - T(V, resist) - lv) > r
    if side(c, 0x80, 84, 0x100, 125, 83):
        res["outcome"] |= 0x10
    if side(pct(), 0x200, 86, 0x400, 126, 85):
        res["outcome"] |= 0x80
    if side(pct(), 0x800, 88, 0x1000, 127, 87):
        res["outcome"] |= 0x40
    if side(pct(), 0x2000, 91, 0x4000, 129, 90):
        res["outcome"] |= 0x20
    if side(pct(), 0x8000, 94, 0x10000, 131, 93):
        res["slow"] |= 0x01
    if flags & 0x20000:
        off = flags & 0x4000000
        if off:
            mn, mx, emn, emx = T(A, 57), T(A, 58), T(A, 73), T(A, 74)
        else:
            mn, mx, emn, emx = T(A, 55), T(A, 56), T(A, 70), T(A, 71)
            if flags & 0x8000000:
                mn, mx = mn + T(A, 118), mx + T(A, 119)
        dmg = mn + rng.get(i32(mx - mn))
        el = T(A, 75 if off else 72) >> 8
        res["element"] = el
        if T(A, 139) > T(V, 140):
            dmg += T(A, 68)
        dmg = i32(dmg)
        if res["outcome"] & 0x04:
            dmg = mul8(dmg, T(V, 76))
        if res["outcome"] & 0x08:
            dmg = mul8(dmg, T(A, 77))
        dmg = max(i32(dmg - (i32(T(V, 47) * 51) >> 8)), 256)
        if emn >= 0 and emx >= 0 and el != -1:
            e = i32(emn + rng.get(i32(emx - emn)) + T(A, 110 + el))
            p = min(max(T(V, 50 + el) >> 8, 0), 100)
            e = i32(e - div(i32(e * p), 100))
            e = i32(e - (i32(T(V, 49) * 51) >> 8))
            dmg = i32(dmg + max(e, 256))
        if T(A, 80) > 0:
            res["dotDur"] = T(A, 80)
            res["dotDmg"] = i32(T(A, 78) + rng.get(i32(T(A, 79) - T(A, 78))))
        res["damage"] = dmg
    elif flags & 0x40000:
        dmg = i32(T(A, 118) + rng.get(i32(T(A, 119) - T(A, 118))))
        if element != -1:
            dmg = i32(dmg + T(A, 110 + element))
            p = min(max(T(V, 50 + element) >> 8, 0), 100)
            dmg = max(i32(dmg - div(i32(dmg * p), 100)), 256)
        if res["outcome"] & 0x08:
            dmg = mul8(dmg, T(A, 115))
        res["damage"] = max(i32(dmg - (i32(T(V, 49) * 51) >> 8)), 256)
    elif flags & 0x80000:
        dmg = fixed
        if element != -1:
            dmg = max(i32(fixed + T(A, 110 + element) - T(V, 50 + element)), 256)
        res["damage"] = dmg
    return res


MELEE = 0x22AAB5
SPELL = 0x1005554A
DOT = 0x20080000


def character(rnd, level):
    """A random but plausible set of totals (8.8 where the game keeps 8.8)."""
    p = {15: level * 256}
    for i in (33, 42):
        p[i] = rnd.randint(0, 60) * 256
    for i in (43, 44, 46, 108, 109):
        p[i] = rnd.randint(0, 40) * 256
    for i in (83, 84, 85, 86, 87, 88, 90, 91, 93, 94, 125, 126, 127, 129, 131):
        p[i] = rnd.randint(0, 60) * 256
    mn = rnd.randint(1, 20) * 256
    p[55], p[56] = mn, mn + rnd.choice([0, 1, 7, 30]) * 256
    p[57], p[58] = mn // 2, mn // 2 + rnd.randint(0, 5) * 256
    p[70], p[71] = rnd.choice([(-256, -256), (2 * 256, 9 * 256), (0, 0)])
    p[72] = rnd.choice([-256, 0, 3 * 256])
    p[47] = rnd.randint(0, 40) * 256
    p[49] = rnd.randint(0, 10) * 256
    for e in range(5):
        p[50 + e] = rnd.choice([0, 25, 100, 150]) * 256
        p[110 + e] = rnd.randint(0, 5) * 256
        p[103 + e] = rnd.randint(0, 10) * 256
    p[76] = rnd.choice([128, 192])
    p[77] = rnd.choice([384, 512])
    p[115] = 384
    p[118], p[119] = 5 * 256, rnd.randint(5, 25) * 256
    p[78], p[79] = 256, rnd.randint(1, 4) * 256
    p[80] = rnd.choice([0, 0, 3 * 256])
    p[139], p[140], p[68] = rnd.randint(0, 3) * 256, rnd.randint(0, 3) * 256, rnd.randint(0, 4) * 256
    return {k: v for k, v in p.items() if v != 0}


def main():
    rnd = random.Random(20261212)
    cases = []
    for n in range(60):
        la = rnd.randint(1, 50)
        lv = max(1, min(50, la + rnd.choice([-20, -10, -3, 0, 0, 2, 10, 20])))
        A, V = character(rnd, la), character(rnd, lv)
        kind = n % 4
        if kind == 0:
            flags, element, fixed = MELEE, -1, 0
        elif kind == 1:
            flags, element, fixed = MELEE | 0x4000000, -1, 0
        elif kind == 2:
            flags, element, fixed = SPELL, rnd.randint(-1, 4), 0
        else:
            flags, element, fixed = DOT, rnd.randint(-1, 4), rnd.randint(1, 30) * 256
        seed = rnd.randint(-2**31, 2**31 - 1)
        rng = GameRandom(seed)
        res = roll(rng, A, V, flags, -1, element, fixed)
        cases.append((seed, flags, element, fixed, A, V, res, rng.seed))
    out = ["// Written by combat_model.py: {seed, flags, element, fixed damage, attacker {id, value}...,",
           "// victim {id, value}..., damage, dot duration, dot damage, outcome, slow, element, seed after}."]
    for seed, flags, element, fixed, A, V, r, after in cases:
        props = lambda p: "{" + ", ".join("{%d, %d}" % kv for kv in sorted(p.items())) + "}"  # noqa: E731
        out.append("{%d, 0x%X, %d, %d, %s, %s, %d, %d, %d, 0x%X, %d, %d, %d}," % (
            seed, flags, element, fixed, props(A), props(V), r["damage"], r["dotDur"], r["dotDmg"],
            r["outcome"], r["slow"], r["element"], after))
    with open(sys.argv[1], "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
