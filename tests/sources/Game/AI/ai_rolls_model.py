#!/usr/bin/env python3
"""Independent model of the random draws that the AI's actions cause, for golden sequences in
AIGoldenRollsTest.cpp:
    ai_rolls_model.py OUT_FILE
writes a C++ include with the sound rows of the scenes and, per case, the action, the seed, the
skill's flags and element, the characters of the scene (faction, place, weapons in hand, the
property values (ids and raw 8.8 values; every other property is 0)), the damage-over-time
entries, and what the model computes: every blow each character takes (damage, outcome bits,
slow bits, hit points after it), the sound rows played, and the seed after the action.

The attack roll itself is the character tests' model (combat_model.roll); this script adds what
the AI's paths use around it: the weapon bonuses of the striking hand, the combo bonus, the
difficulty scaling, the application (combo counter, hit points, combat sounds), and the order in
which each action rolls. All draws go through tools/gamerandom.
"""
import ctypes
import math
import os
import random
import sys

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..", "..", "..")
sys.path.insert(0, os.path.join(ROOT, "tools", "gamerandom"))
sys.path.insert(0, os.path.join(ROOT, "tests", "sources", "Game", "Characters"))
from gamerandom import GameRandom  # noqa: E402
import combat_model  # noqa: E402

# Attack flags.
MELEE = combat_model.MELEE
SPELL = combat_model.SPELL
DOT = combat_model.DOT
OFF_HAND = 0x4000000
SKILL_HIT = 0x8000000
BOTH_HANDS = 0x800000
IMPACT = 0x200000
# Outcome bits.
MISS, DODGE, FEAR = 0x01, 0x02, 0x20

# Difficulty factors (8.8) of the test's game rules.
TO_PLAYER, TO_OTHERS = 192, 320

# Sound rows of CharSoundsTable: death, hurt, strike A and strike B lists, then whether a
# victim of the row takes its attacker's strike A or strike B sounds. A character whose row is
# outside the table uses row 2.
SOUND_ROWS = [
    ([], [], [], [], 0, 0),
    ([104], [101, 102, 103], [], [105, 106], 1, 0),
    ([], [201, 202], [203, 204, 205, 206], [], 0, 1),
    ([], [], [301, 302, 303, 304, 305], [306, 307, 308], 0, 0),
]

# The scene: every action starts at (1000, 1000); the user looks along (0, -1). The test's
# skill reaches 300 units beyond two body radii of 40; its cone is 90 degrees wide; sight is 500.
CENTRE = 1000.0
IN_REACH, OUT_OF_REACH = (120.0, 280.0), (520.0, 650.0)
IN_SIGHT, OUT_OF_SIGHT = (100.0, 350.0), (620.0, 800.0)
MONSTERS, HEROES = 1, 2


def i32(v):
    return ctypes.c_int32(v).value


class Person:
    def __init__(self, name, props, faction, x=CENTRE, y=CENTRE, main=-1, off=-1, two_handed=False,
                 shield=False, player=False):
        self.name = name
        self.props = props
        self.faction = faction
        self.x, self.y = x, y
        self.main, self.off = main, off
        self.two_handed = two_handed
        self.shield = shield  # in the off hand, which then holds no weapon
        self.player = player
        self.combo = 0
        self.hp = props[25]
        self.blows = []

    def p(self, i):
        return self.props.get(i, 0)

    def dual(self):
        return self.main != -1 and self.off != -1

    def family(self, off):
        return self.off if off else self.main

    def bonus_rating(self, off):
        """The attack rating the weapon of the hand adds (the dual-wield bonus with two)."""
        f = self.family(off)
        if f == -1:
            return 0
        return self.p(34 + f) + (self.p(41) if self.dual() else 0)

    def bonus_damage(self, off):
        """The damage the weapon of the hand adds (the two-handed bonus with such a weapon)."""
        f = self.family(off)
        if f == -1:
            return 0
        return self.p(59 + f) + (self.p(66) if self.two_handed else 0)


def scaled(damage, victim):
    if damage == -1:
        return -1
    return i32((damage * (TO_PLAYER if victim.player else TO_OTHERS)) >> 8)


def sound_row(person):
    row = person.p(7)
    return SOUND_ROWS[row] if 0 <= row < len(SOUND_ROWS) else SOUND_ROWS[2]


def play(rng, sounds, entries):
    if entries:
        sounds.append(entries[rng.get(len(entries))])


def combat_sounds(rng, sounds, a, v, damage):
    """The victim stays alive in every scene: its hurt sound, then the attacker's strike."""
    if damage < 1:
        return
    death, hurt, strike_a, strike_b, takes_a, takes_b = sound_row(v)
    play(rng, sounds, hurt)
    attacker = sound_row(a)
    if takes_a:
        play(rng, sounds, attacker[2])
    elif takes_b:
        play(rng, sounds, attacker[3])


def strike(rng, sounds, a, v, flags, element, fixed=0):
    """One roll of a on v and its application; the blow is recorded on v."""
    off = (flags & OFF_HAND) != 0
    A = dict(a.props)
    # The roll's sums, as the attack-rating and damage terms they belong to: the hand's weapon
    # bonuses and the combo bonus raise the hand's whole damage range.
    A[33] = i32(a.p(33) + a.bonus_rating(off))
    extra = a.bonus_damage(off) + a.combo * a.p(69)
    for i in ((57, 58) if off else (55, 56)):
        A[i] = i32(a.p(i) + extra)
    r = combat_model.roll(rng, A, v.props, flags, -1, element, fixed)
    assert not r["outcome"] & FEAR, "a scared victim draws a flee direction; the scenes avoid it"
    damage = scaled(r["damage"], v)
    a.combo = 0 if r["outcome"] & (MISS | DODGE) else a.combo + 1
    if damage > 0:
        v.hp -= damage
        assert v.hp >= 1, "the scenes keep every victim alive"
    combat_sounds(rng, sounds, a, v, damage)
    v.blows.append((damage if damage > 0 else -1, r["outcome"], r["slow"], v.hp))


def skill_rolls(rng, sounds, flags, element, a, v):
    """A skill's rolls on one victim: once, or with both hands once per weapon held."""
    if flags & BOTH_HANDS:
        if a.main != -1:
            strike(rng, sounds, a, v, flags | SKILL_HIT, element)
        if a.off == -1:
            return
        flags |= OFF_HAND
    strike(rng, sounds, a, v, flags | SKILL_HIT, element)


# ---- the characters -------------------------------------------------------------------------

def fighter(rnd, level, victim=True):
    """Plausible totals: the character model's, with the hit points, sounds, weapon bonuses,
    combo bonus and off-hand elements this layer adds. No one leeches, no one is stronger
    against a stunned victim, and no one can scare (the scenes keep the flee draws out)."""
    p = combat_model.character(rnd, level)
    for i in (67, 81, 82, 91, 129):
        p.pop(i, None)
    p[90] = 200 * 256
    p[8] = -1  # no loot
    p[7] = rnd.choice([1, 2, 3, 9])
    p[25] = p[26] = rnd.randint(4000, 9000) * 256
    p[69] = rnd.randint(0, 4) * 256
    for i in range(34, 41):  # attack rating bonuses of the weapon families
        p[i] = rnd.randint(0, 40) * 256
    p[41] = rnd.choice([-1, 1]) * rnd.randint(20, 60) * 256  # of two weapons: a bonus or a penalty
    for i in range(59, 67):  # damage bonuses of the weapon families and of two-handed weapons
        p[i] = rnd.randint(0, 6) * 256
    p[73], p[74] = rnd.choice([(-256, -256), (256, 6 * 256), (0, 0)])
    p[75] = rnd.choice([-256, 0, 2 * 256, 4 * 256])
    if victim:
        p[139] = 0  # seen by every scan
    return {k: v for k, v in p.items() if v != 0}


def around(rnd, band, behind=None):
    """A point at a distance within the band; in front of the user (y below), behind it, or
    anywhere."""
    d = rnd.uniform(*band)
    if behind is None:
        angle = rnd.uniform(0, 2 * math.pi)
    elif behind:
        angle = rnd.uniform(math.radians(-30), math.radians(30))
    else:
        angle = math.pi + rnd.uniform(math.radians(-40), math.radians(40))
    return round(CENTRE + d * math.sin(angle), 1), round(CENTRE + d * math.cos(angle), 1)


def level_near(rnd, level):
    return max(1, min(50, level + rnd.choice([-6, -2, 0, 0, 1, 3, 8])))


# ---- the actions ----------------------------------------------------------------------------

SKILL_FLAGS = [
    0x0022AAB5,  # a weapon sweep: melee to-hit and weapon damage
    0x0032AAB5,  # the same that knocks down
    0x0024554A,  # a burst of magic: spell to-hit, skill side effects, spell damage
]


def shape_case(rnd, shape):
    """An area or cone skill: every enemy in reach (and, for the cone, in front) in the
    character list's order, one skill roll each (two with both hands)."""
    la = rnd.randint(5, 40)
    user = Person("User", fighter(rnd, la, victim=False), MONSTERS, player=False)
    flags = rnd.choice(SKILL_FLAGS)
    if rnd.random() < 0.3:
        flags |= BOTH_HANDS
        user.main, user.off = rnd.randint(0, 6), rnd.choice([-1, rnd.randint(0, 6)])
    element = rnd.randint(-1, 4)
    cone = shape == "cone"
    victims = [True] * 3 + [False, False]
    rnd.shuffle(victims)
    people, hit, friend_placed = [user], [], False
    for n, victim in enumerate(victims):
        v = Person("P%d" % n, fighter(rnd, level_near(rnd, la)), HEROES)
        if victim:
            v.x, v.y = around(rnd, IN_REACH, behind=False if cone else None)
            hit.append(v)
        elif not friend_placed:
            v.faction = MONSTERS  # a friend in reach
            v.x, v.y = around(rnd, IN_REACH, behind=False if cone else None)
            friend_placed = True
        else:  # an enemy out of reach, or behind the cone
            v.x, v.y = around(rnd, IN_REACH, behind=True) if cone else around(rnd, OUT_OF_REACH)
        people.append(v)
    v = rnd.choice(hit)
    v.player = rnd.random() < 0.3
    seed = rnd.randint(-2**31, 2**31 - 1)
    rng, sounds = GameRandom(seed), []
    for v in hit:
        skill_rolls(rng, sounds, flags, element, user, v)
    return dict(action=shape, seed=seed, flags=flags, element=element, people=people, sounds=sounds,
                seed_after=rng.seed)


SHIELD = "shield"


def both_hands_case(rnd, hands):
    """A both-hands skill on its target: a roll per weapon held, main hand first (a shield is no
    weapon)."""
    la = rnd.randint(5, 40)
    main, off = hands
    player = rnd.random() < 0.4
    user = Person("User", fighter(rnd, la, victim=False), HEROES if player else MONSTERS, main=main,
                  off=-1 if off == SHIELD else off, shield=off == SHIELD, player=player)
    target = Person("Target", fighter(rnd, level_near(rnd, la)), MONSTERS if player else HEROES)
    target.x, target.y = around(rnd, IN_REACH)
    flags = rnd.choice(SKILL_FLAGS[:2]) | BOTH_HANDS
    element = rnd.randint(-1, 4)
    seed = rnd.randint(-2**31, 2**31 - 1)
    rng, sounds = GameRandom(seed), []
    skill_rolls(rng, sounds, flags, element, user, target)
    return dict(action="single", seed=seed, flags=flags, element=element, people=[user, target],
                sounds=sounds, seed_after=rng.seed)


def trap_case(rnd, element):
    """A trap's one scan: every enemy in sight, in list order, takes one spell roll with the
    trap's main-hand damage as the skill damage; the element comes from its master's faery."""
    la = rnd.randint(5, 40)
    trap = Person("Trap", fighter(rnd, la, victim=False), HEROES)
    people = [trap]
    if element != -1:
        master = Person("Master", fighter(rnd, la), HEROES)
        master.x, master.y = around(rnd, IN_SIGHT)
        people.append(master)
    roles = ["enemy", "enemy", "far", "friend"]
    rnd.shuffle(roles)
    for n, role in enumerate(roles):
        v = Person("P%d" % n, fighter(rnd, level_near(rnd, la)), HEROES if role == "friend" else MONSTERS)
        v.x, v.y = around(rnd, OUT_OF_SIGHT if role == "far" else IN_SIGHT)
        people.append(v)
    seed = rnd.randint(-2**31, 2**31 - 1)
    rng, sounds = GameRandom(seed), []
    for v in people[1:]:
        if v.faction == MONSTERS and math.hypot(v.x - CENTRE, v.y - CENTRE) < 500:
            trap.props[118], trap.props[119] = trap.p(55), trap.p(56)
            strike(rng, sounds, trap, v, SPELL | IMPACT, element)
    return dict(action="trap", seed=seed, flags=0, element=element, people=people, sounds=sounds,
                seed_after=rng.seed)


def dot_case(rnd, entries):
    """The 3-second tick: every damage-over-time entry, in arrival order, rolls one hit from its
    source."""
    lv = rnd.randint(5, 40)
    victim = Person("Victim", fighter(rnd, lv), MONSTERS, player=rnd.random() < 0.3)
    sources = [Person("S%d" % n, fighter(rnd, level_near(rnd, lv), victim=False), HEROES) for n in range(2)]
    for s in sources:
        s.x, s.y = around(rnd, IN_SIGHT)
    dots = []
    for n in range(entries):
        # The second source arrives first: arrival order, not the list's.
        source = [1, 0][n] if n < 2 else rnd.randint(0, 1)
        dots.append((source, rnd.choice([1, 3000, 4500, 9000]), rnd.randint(1, 30) * 256, rnd.randint(-1, 4)))
    seed = rnd.randint(-2**31, 2**31 - 1)
    rng, sounds = GameRandom(seed), []
    for source, _, damage, element in dots:
        strike(rng, sounds, sources[source], victim, DOT, element, damage)
    return dict(action="dot", seed=seed, flags=0, element=-1, people=[victim] + sources, dots=dots,
                sounds=sounds, seed_after=rng.seed)


def melee_case(rnd, hands, player):
    """The blows of an attack animation: "attack_mainhand", then "attack_offhand" for a character
    holding an off-hand weapon, each one melee roll on the target."""
    la = rnd.randint(5, 40)
    main, off, two_handed = hands
    attacker = Person("Attacker", fighter(rnd, la, victim=False), HEROES if player else MONSTERS,
                      main=main, off=off, two_handed=two_handed, player=player)
    target = Person("Target", fighter(rnd, level_near(rnd, la)), MONSTERS if player else HEROES,
                    player=not player and rnd.random() < 0.5)
    target.x, target.y = CENTRE, CENTRE - 60
    seed = rnd.randint(-2**31, 2**31 - 1)
    rng, sounds = GameRandom(seed), []
    strike(rng, sounds, attacker, target, MELEE, -1)
    if off != -1:
        strike(rng, sounds, attacker, target, MELEE | OFF_HAND, -1)
    return dict(action="melee", seed=seed, flags=0, element=-1, people=[attacker, target], sounds=sounds,
                seed_after=rng.seed)


def cases():
    rnd = random.Random(20270415)
    out = []
    for _ in range(6):
        out.append(shape_case(rnd, "aoe"))
    for _ in range(3):
        out.append(shape_case(rnd, "cone"))
    for hands in [(0, 3), (3, 3), (-1, 2), (-1, 6), (1, -1), (4, SHIELD)] * 2:
        out.append(both_hands_case(rnd, hands))
    for element in [-1, -1, 0, 2, 4, 3]:
        out.append(trap_case(rnd, element))
    for entries in [2, 2, 2, 3, 2]:
        out.append(dot_case(rnd, entries))
    for hands, player in [((-1, -1, False), False), ((-1, -1, False), False), ((0, 3, False), True),
                          ((2, 0, False), True), ((6, 6, False), False), ((4, 1, False), True),
                          ((1, -1, True), True), ((5, -1, False), False)]:
        out.append(melee_case(rnd, hands, player))
    return out


# ---- output ---------------------------------------------------------------------------------

def c_list(values):
    return "{" + ", ".join(values) + "}"


def c_person(p):
    props = c_list("{%d, %d}" % kv for kv in sorted(p.props.items()))
    blows = c_list("{%d, 0x%X, 0x%X, %d}" % b for b in p.blows)
    return '{"%s", %d, %s, %.1ff, %.1ff, %d, %d, %s, %s, %s, %s}' % (
        p.name, p.faction, "true" if p.player else "false", p.x, p.y, p.main, p.off,
        "true" if p.two_handed else "false", "true" if p.shield else "false", props, blows)


def c_case(c):
    people = c_list(c_person(p) for p in c["people"])
    dots = c_list("{%d, %d, %d, %d}" % d for d in c.get("dots", []))
    sounds = c_list(str(s) for s in c["sounds"])
    return '{"%s", %d, 0x%X, %d,\n %s,\n %s, %s, %d},' % (
        c["action"], c["seed"], c["flags"], c["element"], people, dots, sounds, c["seed_after"])


def main():
    lines = ["// Written by ai_rolls_model.py.",
             "// Sound rows: {death, hurt, strike A, strike B, takes strike A, takes strike B}.",
             "const SoundRow k_soundRows[] = {"]
    for death, hurt, a, b, ta, tb in SOUND_ROWS:
        lines.append("{%s, %s, %s, %s, %d, %d}," % tuple(
            [c_list(str(x) for x in l) for l in (death, hurt, a, b)] + [ta, tb]))
    lines += ["};",
              "const zad::s32 k_damageToPlayer = %d, k_damageToOthers = %d;" % (TO_PLAYER, TO_OTHERS),
              "// Cases: {action, seed, skill flags, element, people {name, faction, player, x, y, main-hand",
              "// family, off-hand family, two-handed, shield, {id, value}..., blows taken {damage, outcome, slow,",
              "// hit points after}...}..., damage over time {source, ms, damage, element}..., sounds,",
              "// seed after}.",
              "const GoldenCase k_cases[] = {"]
    lines += [c_case(c) for c in cases()]
    lines.append("};")
    with open(sys.argv[1], "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
