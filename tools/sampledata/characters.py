#!/usr/bin/env python3
"""The sample's characters and their clips, made procedurally and written with tools/bdae: a
jointed skeleton per character, a body of tubes and lathed shapes skinned to it, and keyframed
clips on the joints every skeleton shares.

Every skeleton names its joints alike ("pelvis", "upperarm_l", "thigh_r" ...), with the rest
rotations all identity, so that one set of clips moves them all: a four-legged body stands its
"upperarm" joints as forelegs and its "thigh" joints as hind legs, and its walk is the
humanoid's arm and leg swing; winged bodies have "wing_l"/"wing_r", tailed ones "tail1"/"tail2",
which the clips beat and sway (bodies without them leave those channels unbound). The joint
"body-node" (sid "body-joint") under "root_character" carries the clips' bob, fall and jump;
the hero's weapon hangs on "weapon_r" (and its twin "weapon_l").

A hero is a modular skin with one category per equipment slot ("MC_Head", "MC_Torso",
"MC_Hands", "MC_Feet", "MC_RWeapon", "MC_LWeapon"): bare modules "<category>__naked" in the
class's outfit, a placeholder per category, a helmet, armour, gauntlets and greaves, the
classes' clothes (CLASS_OUTFITS: a hood, a jerkin, a pointed hat, a robe), and the short
sword "RWeapon_ShortSword" and its left-hand twin. Monsters, the quest giver and the faery
are plain skinned bodies.

Textures: one 64 x 128 atlas per look, drawn with ImageMagick in bands of 16 rows (skin, face,
cloth, second cloth, leather, metal, hair or fur, wood); a vertex's u is its shade under a fixed
light (the skinned bodies are drawn unlit), its v the middle of its band (the face band is
wrapped round the head).

    characters.py figures OUT.json     the figures of every model and clip (joints, triangles,
                                       boxes, clip lengths, events), for tests
    characters.py table OUT.txt        the models' and clips' figures as lines of words
    characters.py collada OUT_FOLDER   every model as a COLLADA 1.4 document (bind pose), for
                                       independent readers
Everything is deterministic.
"""
import json
import math
import os
import subprocess
import sys

import numpy

sys.dont_write_bytecode = True
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "tools", "bdae"))
import bdae  # noqa: E402

BANDS = ["skin", "face", "cloth", "cloth2", "leather", "metal", "hair", "wood"]
BAND = {name: i for i, name in enumerate(BANDS)}
# The atlas: bands of BAND_ROWS rows, ATLAS_WIDTH shades across; small, for the level's
# loading steps load one per character.
ATLAS_WIDTH, BAND_ROWS = 64, 16
# The light the atlas's shading stands for: from the front left, above.
LIGHT = numpy.array([0.45, -0.65, 0.6]) / numpy.linalg.norm([0.45, -0.65, 0.6])
MOVER = "body-node"


# ---------------------------------------------------------------------------------------------
# Skeletons


class Skeleton:
    """Joints in order, parents before children: (id, parent id or None, model position)."""

    def __init__(self):
        self.joints = []

    def add(self, name, parent, position):
        self.joints.append((name, parent, tuple(float(v) for v in position)))
        return name

    def index(self, name):
        return [j[0] for j in self.joints].index(name)

    def position(self, name):
        return numpy.array(self.joints[self.index(name)][2])

    def names(self):
        return [j[0] for j in self.joints]

    def nodes(self, extra=None):
        """The joint nodes as a tree below the mover, positions relative to the parent; extra
        {joint: [child nodes]} hangs marker nodes on joints."""
        made = {}
        roots = []
        for name, parent, at in self.joints:
            base = numpy.zeros(3) if parent is None else self.position(parent)
            node = bdae.Node(name, name=name, sid=name, position=tuple(float(v) for v in numpy.array(at) - base))
            node.children.extend((extra or {}).get(name, []))
            made[name] = node
            if parent is None:
                roots.append(node)
            else:
                made[parent].children.append(node)
        return roots


def humanoid(p):
    """A standing body of height h facing -y: the mover at the feet, pelvis, spine, chest, neck,
    head; clavicles, arms and hands with weapon joints; thighs, shins, feet and toes; wings and
    tail when the proportions ask for them."""
    h = p["height"]
    s = Skeleton()
    lift = p.get("hover", 0.0)
    hip = p["hip"] * h
    s.add(MOVER, None, (0, 0, 0))
    s.add("pelvis", MOVER, (0, 0, 0.53 * h + lift))
    s.add("spine", "pelvis", (0, p.get("hunch", 0.0) * 0.3 * h, 0.62 * h + lift))
    s.add("chest", "spine", (0, p.get("hunch", 0.0) * 0.6 * h, 0.72 * h + lift))
    s.add("neck", "chest", (0, p.get("hunch", 0.0) * h - 0.01 * h, 0.84 * h + lift))
    s.add("head", "neck", (0, p.get("hunch", 0.0) * h - 0.015 * h, 0.885 * h + lift))
    forward = p.get("hunch", 0.0) * 0.8 * h
    for side, sx in (("l", 1.0), ("r", -1.0)):
        sh = p["shoulder"] * h
        reach = p.get("reach", 0.24) * h
        s.add("clavicle_" + side, "chest", (sx * 0.03 * h, forward, 0.82 * h + lift))
        s.add("upperarm_" + side, "clavicle_" + side, (sx * sh, forward, 0.81 * h + lift))
        s.add("forearm_" + side, "upperarm_" + side, (sx * (sh + reach) / 2 + sx * 0.02 * h, forward - 0.01 * h,
                                                     0.635 * h + lift))
        s.add("hand_" + side, "forearm_" + side, (sx * reach, forward - 0.03 * h, 0.47 * h + lift))
        s.add("weapon_" + side, "hand_" + side, (sx * reach, forward - 0.045 * h, 0.42 * h + lift))
    for side, sx in (("l", 1.0), ("r", -1.0)):
        s.add("thigh_" + side, "pelvis", (sx * hip, 0, 0.5 * h + lift))
        s.add("shin_" + side, "thigh_" + side, (sx * hip * 1.05, -0.01 * h, 0.27 * h + lift))
        s.add("foot_" + side, "shin_" + side, (sx * hip * 1.1, 0, 0.05 * h + lift))
        s.add("toe_" + side, "foot_" + side, (sx * hip * 1.1, -0.09 * h, 0.015 * h + lift))
    if p.get("wings"):
        for side, sx in (("l", 1.0), ("r", -1.0)):
            s.add("wing_" + side, "chest", (sx * 0.06 * h, forward + 0.08 * h, 0.78 * h + lift))
    if p.get("tail"):
        s.add("tail1", "pelvis", (0, 0.09 * h, 0.5 * h + lift))
        s.add("tail2", "tail1", (0, 0.3 * h, 0.42 * h + lift))
    return s


def quadruped(p):
    """A four-legged body of shoulder height h, its head toward -y: the spine runs along y, the
    forelegs hang from the "upperarm" joints and the hind legs from the "thigh" joints."""
    h = p["height"]
    length = p["length"] * h
    s = Skeleton()
    s.add(MOVER, None, (0, 0, 0))
    s.add("pelvis", MOVER, (0, length / 2, h))
    s.add("spine", "pelvis", (0, length / 6, h * 1.02))
    s.add("chest", "spine", (0, -length / 4, h * 1.03))
    s.add("neck", "chest", (0, -length / 2, h * 1.1))
    s.add("head", "neck", (0, -length / 2 - 0.25 * h, h * 1.25))
    for side, sx in (("l", 1.0), ("r", -1.0)):
        w = p["width"] * h
        s.add("clavicle_" + side, "chest", (sx * w * 0.5, -length / 2.4, h * 1.0))
        s.add("upperarm_" + side, "clavicle_" + side, (sx * w, -length / 2.4, h * 0.95))
        s.add("forearm_" + side, "upperarm_" + side, (sx * w, -length / 2.4 - 0.04 * h, h * 0.5))
        s.add("hand_" + side, "forearm_" + side, (sx * w, -length / 2.4, h * 0.07))
        s.add("weapon_" + side, "hand_" + side, (sx * w, -length / 2.4 - 0.1 * h, h * 0.03))
    for side, sx in (("l", 1.0), ("r", -1.0)):
        w = p["width"] * h
        s.add("thigh_" + side, "pelvis", (sx * w, length / 2, h * 0.95))
        s.add("shin_" + side, "thigh_" + side, (sx * w, length / 2 + 0.08 * h, h * 0.5))
        s.add("foot_" + side, "shin_" + side, (sx * w, length / 2 + 0.02 * h, h * 0.07))
        s.add("toe_" + side, "foot_" + side, (sx * w, length / 2 - 0.1 * h, h * 0.03))
    s.add("tail1", "pelvis", (0, length / 2 + 0.15 * h, h * 1.0))
    s.add("tail2", "tail1", (0, length / 2 + 0.55 * h, h * 0.85))
    return s


# ---------------------------------------------------------------------------------------------
# Bodies: tubes along centre lines, skinned to the joints they follow


class Part:
    """Vertices (positions, normals, uvs), triangles and per-vertex influences [(joint, weight)]."""

    def __init__(self):
        self.positions, self.normals, self.uvs, self.influences, self.triangles = [], [], [], [], []

    def extend(self, other):
        base = len(self.positions)
        self.positions += other.positions
        self.normals += other.normals
        self.uvs += other.uvs
        self.influences += other.influences
        self.triangles += [(a + base, b + base, c + base) for a, b, c in other.triangles]

    def triangle_count(self):
        return len(self.triangles)


def _frame(t):
    ref = numpy.array([1.0, 0.0, 0.0]) if abs(t[0]) < 0.9 else numpy.array([0.0, 1.0, 0.0])
    b1 = ref - numpy.dot(ref, t) * t
    b1 /= numpy.linalg.norm(b1)
    return b1, numpy.cross(t, b1)


def _shade(normal):
    return 0.1 + 0.85 * (0.5 + 0.5 * float(numpy.dot(normal, LIGHT)))


def _band_v(band, fraction=0.5):
    return (BAND[band] + 0.15 + 0.7 * fraction) / len(BANDS)


def tube(centres, radii, weights, band, sides=10, caps=(True, True), face=False):
    """A generalised cylinder: a ring of sides vertices about each centre, across the line's
    direction there, with radii (r, or (across, along the second axis)) and influences
    [(joint, weight)] per ring; closed by fans at the ends that caps asks for. face maps the
    face band round it (u by angle, the front at u = 0.5; v by ring)."""
    part = Part()
    centres = [numpy.array(c, dtype=float) for c in centres]
    n = len(centres)
    rings = []
    # Rings at one place (a lathe's flat bottom or top) take the line's overall direction.
    overall = centres[-1] - centres[0]
    overall = overall / numpy.linalg.norm(overall) if numpy.linalg.norm(overall) > 1e-6 else numpy.array([0.0, 0, 1])

    def along(a, b):
        d = b - a
        length = numpy.linalg.norm(d)
        return d / length if length > 1e-6 else overall
    for i, c in enumerate(centres):
        t = along(centres[max(i - 1, 0)], centres[min(i + 1, n - 1)])
        b1, b2 = _frame(t)
        r = radii[i] if isinstance(radii[i], (tuple, list)) else (radii[i], radii[i])
        ring = []
        for k in range(sides):
            angle = 2 * math.pi * k / sides
            ca, sa = math.cos(angle), math.sin(angle)
            offset = r[0] * ca * b1 + r[1] * sa * b2
            normal = ca * b1 / max(r[0], 1e-3) + sa * b2 / max(r[1], 1e-3)
            normal /= numpy.linalg.norm(normal)
            if face:
                u = (math.atan2(offset[0], offset[1]) / (2 * math.pi)) % 1.0
                uv = (u, _band_v(band, i / (n - 1)))
            else:
                uv = (_shade(normal), _band_v(band))
            ring.append(len(part.positions))
            part.positions.append(tuple(c + offset))
            part.normals.append(tuple(normal))
            part.uvs.append(uv)
            part.influences.append(weights[i])
        rings.append(ring)
    for i in range(n - 1):
        for k in range(sides):
            a, b = rings[i][k], rings[i][(k + 1) % sides]
            c, d = rings[i + 1][(k + 1) % sides], rings[i + 1][k]
            part.triangles += [(a, b, c), (a, c, d)]
    for end, ring, centre, index in ((caps[0], rings[0], centres[0], 0), (caps[1], rings[-1], centres[-1], n - 1)):
        if not end:
            continue
        direction = along(centres[max(index - 1, 0)], centres[min(index + 1, n - 1)])
        outward = -direction if index == 0 else direction
        tip = len(part.positions)
        part.positions.append(tuple(centre))
        part.normals.append(tuple(outward))
        part.uvs.append((0.5, _band_v(band, 0.0 if index == 0 else 1.0)) if face else (_shade(outward), _band_v(band)))
        part.influences.append(weights[index])
        for k in range(sides):
            part.triangles.append((tip, ring[(k + 1) % sides], ring[k]))
    _orient(part)
    return part


def _orient(part):
    """Turns every triangle to face where its vertices' normals point (counter-clockwise seen
    from outside), whichever way the rings ran."""
    p = numpy.array(part.positions)
    nrm = numpy.array(part.normals)
    fixed = []
    for a, b, c in part.triangles:
        face = numpy.cross(p[b] - p[a], p[c] - p[a])
        if numpy.dot(face, nrm[a] + nrm[b] + nrm[c]) < 0:
            fixed.append((a, c, b))
        else:
            fixed.append((a, b, c))
    part.triangles = fixed


def blend(j0, j1, t, start=0.7):
    """Influences along a segment from joint j0 to j1 at fraction t: all j0 until start, then
    half-way to j1 at the end."""
    w = 0.0 if t <= start else 0.5 * (t - start) / (1.0 - start)
    return [(j0, 1.0 - w), (j1, w)] if w > 0 else [(j0, 1.0)]


def limb(s, j0, j1, r0, r1, band, rings=4, sides=10, caps=(True, True), child=None, extend=0.0):
    """A tapered tube from joint j0 to j1 (past it by extend of the length), skinned to j0 and
    blended into child (default j1) at its end."""
    a, b = s.position(j0), s.position(j1)
    b = b + (b - a) * extend
    centres, radii, weights = [], [], []
    for i in range(rings):
        t = i / (rings - 1)
        centres.append(a + (b - a) * t)
        radii.append(r0 + (r1 - r0) * t)
        weights.append(blend(s.index(j0), s.index(child or j1), t))
    return tube(centres, radii, weights, band, sides, caps)


def lathe(s, joint, centre, axis, profile, band, sides=12, face=False, squash=(1.0, 1.0)):
    """A body of revolution about the axis through centre, every vertex on the joint: profile
    [(height along the axis, radius)] from bottom to top."""
    axis = numpy.array(axis, dtype=float)
    axis /= numpy.linalg.norm(axis)
    centres = [numpy.array(centre) + axis * z for z, _ in profile]
    radii = [(max(r, 0.01) * squash[0], max(r, 0.01) * squash[1]) for _, r in profile]
    j = s.index(joint)
    return tube(centres, radii, [[(j, 1.0)]] * len(profile), band, sides, (True, True), face)


def sphere_profile(radius, rings=8, stretch=1.0):
    return [(-radius * stretch * math.cos(math.pi * i / (rings - 1)),
             radius * math.sin(math.pi * i / (rings - 1))) for i in range(rings)]


def box(s, joint, centre, half, band):
    """A box on one joint (the sword's guard, a buckle)."""
    part = Part()
    c = numpy.array(centre, dtype=float)
    j = s.index(joint)
    for axis in range(3):
        for sign in (-1.0, 1.0):
            n = numpy.zeros(3)
            n[axis] = sign
            u_axis, v_axis = [(1, 2), (2, 0), (0, 1)][axis]
            base = len(part.positions)
            for du, dv in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
                p = c + n * half[axis]
                p[u_axis] += du * half[u_axis]
                p[v_axis] += dv * half[v_axis]
                part.positions.append(tuple(p))
                part.normals.append(tuple(n))
                part.uvs.append((_shade(n), _band_v(band)))
                part.influences.append([(j, 1.0)])
            part.triangles += [(base, base + 1, base + 2), (base, base + 2, base + 3)]
    _orient(part)
    return part


def joined(*parts):
    out = Part()
    for p in parts:
        out.extend(p)
    return out


# ---------------------------------------------------------------------------------------------
# Humanoid modules


def head_module(s, p, helmet=False, hat=False, hood=False):
    h = p["height"]
    r = p["head"] * h
    centre = s.position("head") + numpy.array([0, 0, 0.05 * h])
    parts = [lathe(s, "head", centre, (0, 0, 1), sphere_profile(r, 9, 1.15), "face", sides=14, face=True),
             limb(s, "neck", "head", 0.045 * h * p.get("bulk", 1.0), 0.04 * h, "skin", rings=3, sides=8)]
    if not helmet and not hat and not hood:
        # Hair: a cap over the back and top of the head.
        parts.append(lathe(s, "head", centre + numpy.array([0, 0.012 * h, 0.02 * h]), (0, 0, 1),
                           [(-0.2 * r, 0.0), (0.1 * r, r * 1.04), (0.6 * r, r * 0.92), (1.05 * r, 0.0)],
                           "hair", sides=12))
    if helmet:
        parts.append(lathe(s, "head", centre + numpy.array([0, 0, 0.01 * h]), (0, 0, 1),
                           [(-0.15 * r, 0.0), (-0.1 * r, r * 1.12), (0.5 * r, r * 1.08), (1.0 * r, r * 0.7),
                            (1.3 * r, 0.0)], "metal", sides=14))
        parts.append(box(s, "head", centre + numpy.array([0, -1.08 * r, 0.1 * r]), (0.06 * r, 0.12 * r, 0.5 * r),
                         "metal"))
    if hat:
        parts.append(lathe(s, "head", centre + numpy.array([0, 0, 0.45 * r]), (0, 0, 1),
                           [(0.0, 0.0), (0.05 * r, r * 1.8), (0.15 * r, r * 1.0), (1.2 * r, r * 0.5),
                            (2.6 * r, 0.0)], "cloth", sides=14))
    if hood:
        parts.append(lathe(s, "head", centre + numpy.array([0, 0.1 * r, 0.0]), (0, 0.15, 1),
                           [(-0.9 * r, 0.0), (-0.85 * r, r * 1.15), (0.3 * r, r * 1.18), (1.0 * r, r * 0.8),
                            (1.4 * r, 0.0)], "cloth2", sides=14))
    return joined(*parts)


def torso_module(s, p, armour=False, robe=False, skirt=0.47, sleeves=None):
    """The trunk with a belt; armour adds pauldrons, robe a skirt from the waist down skirt of
    the height, sleeves ("jerkin" to the elbows, "robe" flared to the wrists) cloth over the
    arms' own."""
    h = p["height"]
    bulk = p.get("bulk", 1.0)
    pelvis, spine, chest, neck = (s.position(n) for n in ("pelvis", "spine", "chest", "neck"))
    ip, isp, ic = s.index("pelvis"), s.index("spine"), s.index("chest")
    w = p["shoulder"] * h
    centres = [pelvis - [0, 0, 0.05 * h], pelvis, (pelvis + spine) / 2, spine, (spine + chest) / 2, chest,
               chest + (neck - chest) * 0.6, neck]
    widths = [p["hip"] * 1.9, p["hip"] * 2.0, p["hip"] * 1.85, 0.8 * p["shoulder"], 0.9 * p["shoulder"],
              1.0 * p["shoulder"], 0.85 * p["shoulder"], 0.3 * p["shoulder"]]
    depth = [0.09, 0.095, 0.085, 0.08, 0.085, 0.095, 0.08, 0.04]
    weights = [[(ip, 1.0)], [(ip, 1.0)], [(ip, 0.5), (isp, 0.5)], [(isp, 1.0)], [(isp, 0.5), (ic, 0.5)], [(ic, 1.0)],
               [(ic, 1.0)], [(ic, 1.0)]]
    radii = [(wd * h * bulk * (1.08 if armour else 1.0), d * h * bulk * (1.1 if armour else 1.0))
             for wd, d in zip(widths, depth)]
    band = "metal" if armour else "cloth"
    parts = [tube([(c[0], c[1], c[2]) for c in centres], radii, weights, band, sides=14)]
    # A belt at the waist.
    parts.append(tube([pelvis + [0, 0, 0.01 * h], pelvis + [0, 0, 0.04 * h]],
                      [(radii[1][0] * 1.06, radii[1][1] * 1.08)] * 2, [[(ip, 1.0)]] * 2, "leather", sides=14))
    if armour:
        # Pauldrons on the shoulders.
        for side in ("l", "r"):
            at = s.position("upperarm_" + side) + [0, 0, 0.01 * h]
            parts.append(lathe(s, "clavicle_" + side, at, (0, 0, 1), sphere_profile(0.06 * h, 5, 0.7), "metal",
                               sides=10))
    if robe:
        # A robe's skirt from the waist to the ankles, on the pelvis and thighs.
        # (A short skirt flares less: the legs show apart below it.)
        flare = 0.5 + 0.5 * skirt / 0.47
        rings = [pelvis, pelvis - [0, 0, skirt * 0.38 * h], pelvis - [0, 0, skirt * 0.77 * h],
                 pelvis - [0, 0, skirt * h]]
        srad = [(radii[1][0] * 1.05, radii[1][1] * 1.1), (w * 0.95 * flare, 0.13 * h * flare),
                (w * 1.1 * flare, 0.15 * h * flare), (w * 1.2 * flare, 0.16 * h * flare)]
        parts.append(tube(rings, srad, [[(ip, 1.0)]] * 4, "cloth", sides=14, caps=(False, True)))
    if sleeves:
        for side in ("l", "r"):
            parts.append(limb(s, "upperarm_" + side, "forearm_" + side, 0.05 * h * bulk, 0.043 * h * bulk, "cloth",
                              rings=3, caps=(True, sleeves == "robe")))
            if sleeves == "robe":
                parts.append(limb(s, "forearm_" + side, "hand_" + side, 0.042 * h * bulk, 0.05 * h * bulk,
                                  "cloth", rings=3, caps=(False, True), extend=-0.15))
    return joined(*parts)


def arms_module(s, p, gauntlets=False):
    h = p["height"]
    bulk = p.get("bulk", 1.0)
    parts = []
    sleeve = "metal" if gauntlets else "cloth2"
    for side in ("l", "r"):
        parts.append(limb(s, "clavicle_" + side, "upperarm_" + side, 0.045 * h * bulk, 0.042 * h * bulk, "cloth",
                          rings=2, sides=8))
        parts.append(limb(s, "upperarm_" + side, "forearm_" + side, 0.038 * h * bulk, 0.032 * h * bulk, "cloth",
                          rings=4))
        parts.append(limb(s, "forearm_" + side, "hand_" + side, 0.032 * h * bulk * (1.25 if gauntlets else 1.0),
                          0.026 * h * bulk * (1.2 if gauntlets else 1.0), sleeve, rings=4))
        hand = s.position("hand_" + side)
        weapon = s.position("weapon_" + side)
        parts.append(lathe(s, "hand_" + side, (hand + weapon) / 2, weapon - hand,
                           sphere_profile(0.03 * h * bulk * (1.2 if gauntlets else 1.0), 6, 1.4),
                           "metal" if gauntlets else p.get("hands", "skin"), sides=8))
    return joined(*parts)


def legs_module(s, p, greaves=False):
    h = p["height"]
    bulk = p.get("bulk", 1.0)
    parts = []
    for side in ("l", "r"):
        parts.append(limb(s, "thigh_" + side, "shin_" + side, 0.058 * h * bulk, 0.045 * h * bulk, "cloth2", rings=4))
        parts.append(limb(s, "shin_" + side, "foot_" + side, 0.045 * h * bulk * (1.2 if greaves else 1.0),
                          0.035 * h * bulk, "metal" if greaves else "leather", rings=4))
        foot, toe = s.position("foot_" + side), s.position("toe_" + side)
        heel = foot + [0, 0.03 * h, -0.03 * h]
        parts.append(tube([heel, (foot + toe) / 2 - [0, 0, 0.01 * h], toe - [0, 0.02 * h, 0]],
                          [(0.035 * h, 0.03 * h), (0.04 * h, 0.03 * h), (0.03 * h, 0.02 * h)],
                          [[(s.index("foot_" + side), 1.0)], [(s.index("foot_" + side), 0.5), (s.index("toe_" + side), 0.5)],
                           [(s.index("toe_" + side), 1.0)]], "leather", sides=8))
    return joined(*parts)


def sword_module(s, p, side="r"):
    """A short sword held in the hand: grip, guard and a blade pointing forward and up."""
    h = p["height"]
    joint = "weapon_" + side
    at = s.position(joint)
    up = numpy.array([0, -0.35, 1.0])
    up /= numpy.linalg.norm(up)
    grip = lathe(s, joint, at - up * 0.04 * h, up, [(0, 0.012 * h), (0.08 * h, 0.012 * h)], "wood", sides=6)
    guard = box(s, joint, at + up * 0.045 * h, (0.06 * h, 0.015 * h, 0.012 * h), "metal")
    blade = lathe(s, joint, at + up * 0.055 * h, up,
                  [(0, 0.018 * h), (0.3 * h, 0.014 * h), (0.36 * h, 0.0)], "metal", sides=4, squash=(1.0, 0.3))
    return joined(grip, guard, blade)


def club_module(s, p, side="r"):
    """The placeholder of an unknown weapon: a plain wooden club."""
    h = p["height"]
    joint = "weapon_" + side
    at = s.position(joint)
    up = numpy.array([0, -0.35, 1.0])
    up /= numpy.linalg.norm(up)
    return lathe(s, joint, at - up * 0.04 * h, up, [(0, 0.013 * h), (0.2 * h, 0.022 * h), (0.28 * h, 0.0)],
                 "wood", sides=6)


def hero_modules(s, p):
    """{category: [(module name, part)]}; the first of each category is the one it starts with."""
    return {
        "MC_Head": [("MC_Head__naked", head_module(s, p, hat=p.get("hat", False), hood=p.get("hood", False))),
                    ("MC_Head__placeholder", head_module(s, p, hood=True)),
                    ("Head_Helmet", head_module(s, p, helmet=True)),
                    ("Head_Hood", head_module(s, p, hood=True)), ("Head_PointedHat", head_module(s, p, hat=True))],
        "MC_Torso": [("MC_Torso__naked", torso_module(s, p, robe=p.get("robe", False))),
                     ("MC_Torso__placeholder", torso_module(s, p)),
                     ("Torso_Armour", torso_module(s, p, armour=True)),
                     ("Torso_Jerkin", torso_module(s, p, sleeves="jerkin")),
                     ("Torso_Robe", torso_module(s, p, robe=True, skirt=0.2, sleeves="robe"))],
        "MC_Hands": [("MC_Hands__naked", arms_module(s, p)), ("MC_Hands__placeholder", arms_module(s, p)),
                     ("Hands_Gauntlets", arms_module(s, p, gauntlets=True))],
        "MC_Feet": [("MC_Feet__naked", legs_module(s, p)), ("MC_Feet__placeholder", legs_module(s, p)),
                    ("Feet_Greaves", legs_module(s, p, greaves=True))],
        "MC_RWeapon": [("MC_RWeapon__placeholder", club_module(s, p)), ("RWeapon_ShortSword", sword_module(s, p))],
        "MC_LWeapon": [("MC_LWeapon__placeholder", club_module(s, p, "l")),
                       ("LWeapon_ShortSword", sword_module(s, p, "l"))],
    }


# The hero classes' clothes, which their starting items name (first_level_rows.py): the
# knight wears the bare modules of its own model, the rogue a hood and a jerkin, the mage a
# pointed hat and a robe; the class selection's one hero model shows them in their class's
# colours.
CLASS_OUTFITS = {"knight": (), "rogue": ("Head_Hood", "Torso_Jerkin"), "mage": ("Head_PointedHat", "Torso_Robe")}

# The categories a hero starts with something in: the weapon hands start empty.
STARTS_EMPTY = ("MC_RWeapon", "MC_LWeapon")


def humanoid_body(s, p):
    """The whole body of a humanoid that is not modular: head, torso, arms, legs."""
    parts = [head_module(s, p, hood=p.get("hood", False), hat=p.get("hat", False), helmet=p.get("helmet", False)),
             torso_module(s, p, armour=p.get("armour", False), robe=p.get("robe", False)), arms_module(s, p),
             legs_module(s, p)]
    if p.get("horns"):
        h = p["height"]
        for sx in (1.0, -1.0):
            base = s.position("head") + [sx * 0.06 * h, 0, 0.11 * h]
            parts.append(lathe(s, "head", base, (sx * 0.6, 0.3, 1.0), [(0, 0.02 * h), (0.09 * h, 0.0)], "metal",
                               sides=6))
    if p.get("wings"):
        parts += wings(s, p)
    if p.get("tail"):
        h = p["height"]
        parts.append(limb(s, "tail1", "tail2", 0.03 * h, 0.012 * h, "hair", rings=5, sides=6))
    if p.get("weapon"):
        parts.append(club_module(s, p) if p["weapon"] == "club" else sword_module(s, p))
    return joined(*parts)


def wings(s, p):
    """Two flat membranes fanning back and out from the wing joints, each on its joint."""
    h = p["height"]
    span = p["wings"] * h
    parts = []
    for side, sx in (("l", 1.0), ("r", -1.0)):
        root = s.position("wing_" + side)
        j = s.index("wing_" + side)
        part = Part()
        tips = [root + [sx * span, 0.15 * span, 0.35 * span], root + [sx * span * 1.05, 0.25 * span, -0.1 * span],
                root + [sx * span * 0.6, 0.2 * span, -0.45 * span], root + [sx * 0.1 * span, 0.1 * span, -0.35 * span]]
        for facing in (1.0, -1.0):
            base = len(part.positions)
            n = numpy.array([0.0, facing, 0.0])
            for q in [root] + tips:
                part.positions.append(tuple(q + n * 0.002 * h))
                part.normals.append(tuple(n))
                part.uvs.append((_shade(n), _band_v("cloth2")))
                part.influences.append([(j, 1.0)])
            for k in range(len(tips) - 1):
                part.triangles.append((base, base + 1 + k, base + 2 + k))
        _orient(part)
        parts.append(part)
    return parts


def quadruped_body(s, p):
    h = p["height"]
    ip, isp, ic = s.index("pelvis"), s.index("spine"), s.index("chest")
    pelvis, spine, chest, neck, head = (s.position(n) for n in ("pelvis", "spine", "chest", "neck", "head"))
    body = tube([pelvis + [0, 0.18 * h, -0.02 * h], pelvis, spine, chest, neck],
                [(0.12 * h, 0.12 * h), (0.2 * h, 0.2 * h), (0.22 * h, 0.23 * h), (0.24 * h, 0.26 * h),
                 (0.14 * h, 0.15 * h)],
                [[(ip, 1.0)], [(ip, 1.0)], [(isp, 1.0)], [(ic, 1.0)], [(ic, 0.5), (s.index("neck"), 0.5)]], "hair",
                sides=12)
    skull = lathe(s, "head", head + [0, 0.05 * h, 0.02 * h], (0, -1, 0.25),
                  [(-0.02 * h, 0.0), (0.0, 0.13 * h), (0.14 * h, 0.12 * h), (0.28 * h, 0.07 * h), (0.4 * h, 0.0)],
                  "face", sides=12, face=True)
    neck_part = limb(s, "neck", "head", 0.13 * h, 0.1 * h, "hair", rings=3)
    ears = [lathe(s, "head", head + [sx * 0.08 * h, 0.07 * h, 0.1 * h], (sx * 0.3, 0.1, 1.0),
                  [(0, 0.04 * h), (0.12 * h, 0.0)], "hair", sides=5) for sx in (1.0, -1.0)]
    parts = [body, skull, neck_part] + ears
    for side in ("l", "r"):
        for top, mid, low, toe in (("upperarm_", "forearm_", "hand_", "weapon_"), ("thigh_", "shin_", "foot_", "toe_")):
            parts.append(limb(s, top + side, mid + side, 0.075 * h, 0.055 * h, "hair", rings=4))
            parts.append(limb(s, mid + side, low + side, 0.05 * h, 0.04 * h, "hair", rings=4))
            paw = s.position(low + side)
            parts.append(lathe(s, low + side, paw - [0, 0.02 * h, 0.05 * h], (0, -1, 0.2),
                               sphere_profile(0.05 * h, 5, 1.5), "leather", sides=8))
    parts.append(limb(s, "tail1", "tail2", 0.05 * h, 0.015 * h, "hair", rings=5, sides=8))
    return joined(*parts)


# ---------------------------------------------------------------------------------------------
# Looks: proportions and the atlas palette of each model


def palette(skin, cloth, cloth2, leather, metal, hair, wood="#8a5a2a", eyes="#202020"):
    return dict(skin=skin, cloth=cloth, cloth2=cloth2, leather=leather, metal=metal, hair=hair, wood=wood, eyes=eyes)


HERO_LOOKS = {
    # The knight: broad, in steel blue and grey; the rogue: slim, hooded, in greens; the mage: a
    # purple robe and a pointed hat.
    "knight": dict(kind="hero", height=176.0, shoulder=0.13, hip=0.065, head=0.068, bulk=1.12,
                   colours=palette("#e0b090", "#5870a0", "#40506c", "#5a3a20", "#c8ccd8", "#6a4020")),
    "rogue": dict(kind="hero", height=164.0, shoulder=0.115, hip=0.058, head=0.07, bulk=0.95, hood=True,
                  colours=palette("#d8a880", "#58a058", "#407a40", "#4a3a22", "#b8bcc0", "#302010")),
    "mage": dict(kind="hero", height=172.0, shoulder=0.11, hip=0.06, head=0.07, bulk=0.95, hat=True, robe=True,
                 colours=palette("#e8c0a0", "#8050b8", "#5a3a88", "#4a3020", "#d0c060", "#d8d8e0")),
}
MONSTER_LOOKS = {
    # The grunt: small and hunched, olive, with a club; the brute: huge and red-brown; the boss:
    # a tall horned and winged demon with a tail; the wolf: four-legged, grey fur.
    "grunt": dict(kind="humanoid", height=130.0, shoulder=0.13, hip=0.07, head=0.085, bulk=1.1, hunch=0.06,
                  reach=0.27, weapon="club",
                  colours=palette("#a0a048", "#8a8a3a", "#6a6a2a", "#5a5a22", "#909060", "#50501c",
                                  eyes="#f0e040")),
    "brute": dict(kind="humanoid", height=190.0, shoulder=0.15, hip=0.08, head=0.06, bulk=1.45, hunch=0.04,
                  reach=0.28, weapon="club",
                  colours=palette("#c06040", "#a04a30", "#703020", "#502010", "#a08070", "#401810")),
    "boss": dict(kind="humanoid", height=240.0, shoulder=0.13, hip=0.065, head=0.065, bulk=1.2, horns=True,
                 wings=0.45, tail=True, weapon="sword", armour=True,
                 colours=palette("#602060", "#401040", "#300830", "#200820", "#8a4a8a", "#180818",
                                 eyes="#ff4020")),
    "wolf": dict(kind="quadruped", height=80.0, length=1.6, width=0.17,
                 colours=palette("#9a9a9a", "#808080", "#606060", "#303030", "#b0b0b0", "#787878",
                                 eyes="#ffd040")),
}
OTHER_LOOKS = {
    # The quest giver: an old villager in a tan robe; the faery: a tiny winged body hovering.
    # (Its arms hang by its wide robe: it stands as wide as its body.)
    "giver": dict(kind="humanoid", height=160.0, shoulder=0.15, hip=0.062, head=0.072, bulk=1.05, robe=True,
                  reach=0.15, hood=True, colours=palette("#e0b890", "#c09060", "#a07848", "#704a28", "#c0a070", "#e8e0d0")),
    "faery": dict(kind="humanoid", height=40.0, shoulder=0.11, hip=0.055, head=0.11, bulk=0.9, hover=70.0,
                  wings=0.55, robe=True, colours=palette("#f0e0f0", "#c0d8ff", "#80b0ff", "#6080c0", "#ffffff",
                                                        "#f0f0a0")),
}
# The faery's five looks: its dress in the colour of each element.
FAERY_DRESSES = [("#c0d8ff", "#80b0ff"), ("#ffb080", "#ff6030"), ("#80c0ff", "#2070e0"), ("#e0d0ff", "#a090f0"),
                 ("#c0e890", "#70a040")]


def model_looks():
    """The ModelDict rows' looks by row: 0-2 the hero classes (knight, rogue, mage), 3-5 the
    grunt, the brute and the boss, 6 the quest giver, 7-11 the faery in its five elements' colours,
    12 the wolf."""
    looks = [("knight", HERO_LOOKS["knight"]), ("rogue", HERO_LOOKS["rogue"]), ("mage", HERO_LOOKS["mage"]),
             ("grunt", MONSTER_LOOKS["grunt"]), ("brute", MONSTER_LOOKS["brute"]), ("boss", MONSTER_LOOKS["boss"]),
             ("giver", OTHER_LOOKS["giver"])]
    for i, (cloth, cloth2) in enumerate(FAERY_DRESSES):
        look = dict(OTHER_LOOKS["faery"])
        look["colours"] = dict(look["colours"], cloth=cloth, cloth2=cloth2)
        looks.append(("faery%d" % i, look))
    looks.append(("wolf", MONSTER_LOOKS["wolf"]))
    return looks


def _shaded(colour, factor):
    c = colour.lstrip("#")
    rgb = [int(c[i:i + 2], 16) for i in (0, 2, 4)]
    return "#%02x%02x%02x" % tuple(min(255, int(v * factor)) for v in rgb)


def atlas_commands(look, path):
    """The ImageMagick command that draws a look's atlas."""
    colours = look["colours"]
    args = ["convert"]
    for band in BANDS:
        base = colours["skin"] if band == "face" else colours[band]
        # Shadow to light: three fifths of the colour to a little over it.
        args += ["(", "-size", "%dx%d" % (BAND_ROWS, ATLAS_WIDTH),
                 "gradient:%s-%s" % (_shaded(base, 0.6), _shaded(base, 1.15)), "-rotate", "-90"]
        if band in ("cloth", "cloth2"):
            # A weave: faint darker lines every four rows.
            args += ["-fill", _shaded(base, 0.8)] + sum((["-draw", "line 0,%d 63,%d" % (y, y)] for y in range(1, 16, 3)),
                                                        [])
        elif band == "hair":
            args += ["-fill", _shaded(base, 0.75)] + sum((["-draw", "line %d,0 %d,15" % (x, x + 3)]
                                                          for x in range(0, 64, 4)), [])
        elif band == "metal":
            args += ["-fill", _shaded(base, 1.2), "-draw", "rectangle 0,3 63,4"]
        elif band == "wood":
            args += ["-fill", _shaded(base, 0.7)] + sum((["-draw", "line 0,%d 63,%d" % (y, y + 1)]
                                                         for y in (2, 6, 11, 14)), [])
        elif band == "face":
            # The face, wrapped round the head with its front at u = 0.5: hair on top and at the
            # back, eyes and a mouth at the front.
            hair = colours["hair"]
            args += ["-fill", hair, "-draw", "rectangle 0,11 63,15", "-draw", "rectangle 0,0 15,15",
                     "-draw", "rectangle 49,0 63,15", "-fill", colours["eyes"],
                     "-draw", "rectangle 27,8 29,9", "-draw", "rectangle 34,8 36,9",
                     "-fill", _shaded(base, 0.55), "-draw", "rectangle 29,4 34,4"]
        args += [")"]
    args += ["-append", "-strip", "-define", "png:exclude-chunks=date,time", "PNG24:" + path]
    return args


def draw_atlas(look, path):
    subprocess.run(atlas_commands(look, path), check=True)


# ---------------------------------------------------------------------------------------------
# Models as scenes


def skeleton_of(look):
    return quadruped(look) if look["kind"] == "quadruped" else humanoid(look)


def parts_of(look, s):
    """[(module name, part)] of a model: a hero's modules, or one body."""
    if look["kind"] == "hero":
        return [m for modules in hero_modules(s, look).values() for m in modules]
    body = quadruped_body(s, look) if look["kind"] == "quadruped" else humanoid_body(s, look)
    return [("body", body)]


def _skin(scene, s, name, part, material):
    """The geometry "<name>-mesh" and its skin "<name>-mesh-skin" over the whole skeleton."""
    mesh = bdae.Mesh([tuple(float(v) for v in p) for p in part.positions],
                     [bdae.MeshBuffer([i for t in part.triangles for i in t], streams=(0, 1, 2, -1, -1))],
                     normals=[tuple(float(v) for v in n) for n in part.normals],
                     uvs=[(float(u), float(v)) for u, v in part.uvs])
    scene.geometry(name + "-mesh", mesh, deformed=1)
    weights, weight_index, counts, influences = [], {}, [], []
    for vertex in part.influences:
        counts.append(len(vertex))
        for joint, w in vertex:
            key = round(w, 6)
            if key not in weight_index:
                weight_index[key] = len(weights)
                weights.append(key)
            influences.append((weight_index[key], joint))
    inverse = []
    for _, _, at in s.joints:
        m = [1.0, 0, 0, 0, 0, 1.0, 0, 0, 0, 0, 1.0, 0, -at[0], -at[1], -at[2], 1.0]
        inverse.append(m)
    scene.skin(name + "-mesh-skin", "#" + name + "-mesh", joints=s.names(), inverse_binds=inverse, weights=weights,
               counts=counts, influences=influences)
    return "#" + name + "-mesh-skin"


def model_scene(row_name, look, texture, module_textures=None):
    """The scene of a model: "character_<name>" over "root_character", which holds the
    skeleton and the skinned body (a modular skin for a hero). module_textures {module: atlas}
    draws those modules with another look's atlas."""
    s = skeleton_of(look)
    scene = bdae.Scene()
    materials = {}

    def material(atlas):
        if atlas not in materials:
            key = "atlas" if atlas == texture else "atlas-" + os.path.splitext(atlas)[0]
            img = scene.image(key + "-image", atlas)
            eff = scene.effect(key + "-effect")
            materials[atlas] = scene.material(key + "-material", effect=eff, image=img)
        return materials[atlas]
    mat = material(texture)
    module_textures = module_textures or {}
    parts = parts_of(look, s)
    markers = {}
    if look["kind"] == "hero":
        # The blade's ends, for the swing's ribbon.
        h = look["height"]
        up = numpy.array([0, -0.35, 1.0]) / numpy.linalg.norm([0, -0.35, 1.0])
        markers["weapon_r"] = [bdae.Node("swoosh_bottom", position=tuple(float(v) for v in up * 0.06 * h)),
                               bdae.Node("swoosh_top", position=tuple(float(v) for v in up * 0.4 * h))]
        urls = {name: _skin(scene, s, name, part, mat) for name, part in parts}
        categories = []
        for category, modules in hero_modules_names(look):
            start = "" if category in STARTS_EMPTY else urls[modules[0]]
            categories.append((category, start, [(urls[m], [material(module_textures.get(m, texture))])
                                                 for m in modules]))
        body = bdae.Node("skin-node", name="skin", instances=[bdae.InstanceModularSkin(categories)])
    else:
        url = _skin(scene, s, "body", parts[0][1], mat)
        body = bdae.Node("skin-node", name="skin", instances=[bdae.InstanceController(url, materials=[mat])])
    scene.visual_scene("scene", [bdae.Node("character_" + row_name, children=[
        bdae.Node("root_character", name="root_character", children=s.nodes(markers) + [body])])])
    return scene


def hero_modules_names(look):
    s = skeleton_of(look)
    return [(category, [name for name, _ in modules]) for category, modules in hero_modules(s, look).items()]


# ---------------------------------------------------------------------------------------------
# Props: unskinned shapes on the same atlas layout


# The props' atlas: its bands hold wood, the gold bag's cloth, the potion's red, the leather bag,
# iron, stone, bronze and fire in place of the characters' materials.
PROP_LOOK = dict(colours=palette(skin="#9a6a34", cloth="#f0c030", cloth2="#d02020", leather="#a07040",
                                 metal="#7a746a", hair="#8a8478", wood="#b87838", eyes="#202020"))
PROP_BAND = {"wood": "skin", "gold": "cloth", "potion": "cloth2", "bag": "leather", "iron": "metal",
             "stone": "hair", "bronze": "wood"}


def shape(centre, axis, profile, material, sides=12, squash=(1.0, 1.0)):
    """A body of revolution of a prop, in a prop material (PROP_BAND)."""
    s = Skeleton()
    s.add("prop", None, (0, 0, 0))
    return lathe(s, "prop", centre, axis, profile, PROP_BAND[material], sides=sides, squash=squash)


def block(centre, half, material):
    """A box of a prop, in a prop material."""
    s = Skeleton()
    s.add("prop", None, (0, 0, 0))
    return box(s, "prop", centre, half, PROP_BAND[material])


def stone_profile(radius, height, seed):
    """A lumpy stone: a squat lathe whose radii wobble by a fixed pattern of the seed."""
    rings = 6
    out = []
    for i in range(rings):
        t = i / (rings - 1)
        wobble = 1.0 + 0.12 * math.sin(3.1 * seed + 2.3 * i)
        out.append((height * t, radius * wobble * math.sin(math.pi * (0.08 + 0.84 * t)) ** 0.6))
    out[0] = (0.0, 0.0)
    out[-1] = (height, 0.0)
    return out


def static_geometry(scene, name, part, material):
    """The geometry of an unskinned part and its instance with the material."""
    mesh = bdae.Mesh([tuple(float(v) for v in p) for p in part.positions],
                     [bdae.MeshBuffer([i for t in part.triangles for i in t], streams=(0, 1, 2, -1, -1))],
                     normals=[tuple(float(v) for v in n) for n in part.normals],
                     uvs=[(float(u), float(v)) for u, v in part.uvs])
    scene.geometry(name, mesh)
    return bdae.InstanceGeometry("#" + name, materials=[material])


# ---------------------------------------------------------------------------------------------
# Clips


def quat(axis, degrees):
    """The node rotation (x, y, z, w) that turns by the angle about the axis, right-handed: the
    engine's quaternions turn the other way round their axis."""
    a = numpy.array(axis, dtype=float)
    a /= numpy.linalg.norm(a)
    half = math.radians(degrees) / 2
    v = -a * math.sin(half)
    return (float(v[0]), float(v[1]), float(v[2]), math.cos(half))


def compose(*rotations):
    """Right-handed turns applied one after the other, as one (x, y, z, w) in the engine's sense."""
    out = numpy.array([0.0, 0.0, 0.0, 1.0])
    for axis, degrees in rotations:
        q = quat(axis, degrees)
        # Engine quaternions are conjugates: compose the conjugates in the usual order.
        a = numpy.array([-q[0], -q[1], -q[2], q[3]])
        b = numpy.array([-out[0], -out[1], -out[2], out[3]])
        x = a[3] * b[:3] + b[3] * a[:3] + numpy.cross(a[:3], b[:3])
        w = a[3] * b[3] - numpy.dot(a[:3], b[:3])
        out = numpy.array([-x[0], -x[1], -x[2], w])
    return tuple(float(v) for v in out)


X, Y, Z = (1, 0, 0), (0, 1, 0), (0, 0, 1)
# Joints every clip keys (their rotation), and the mover's position.
CLIP_JOINTS = ["pelvis", "spine", "chest", "neck", "head", "upperarm_l", "forearm_l", "hand_l", "upperarm_r",
               "forearm_r", "hand_r", "thigh_l", "shin_l", "foot_l", "thigh_r", "shin_r", "foot_r", "wing_l",
               "wing_r", "tail1", "tail2"]


def _cycle(length, count, f):
    """Keys at count even steps over the clip of f(phase 0..1)."""
    times = [int(round(length * i / count)) for i in range(count + 1)]
    return times, [f(i / count) for i in range(count + 1)]


def pose_keys(name, length):
    """{joint: (times, [rotation])} and (times, [mover position]) of a clip. Forward is -y: a
    limb swings forward by a negative turn about x."""
    s = math.sin
    tau = 2 * math.pi
    rot = {}
    mover = ([0, length], [(0.0, 0.0, 0.0), (0.0, 0.0, 0.0)])

    def keys(joint, times, values):
        rot[joint] = (times, values)

    def wave(joint, axis, amplitude, offset=0.0, phase=0.0, count=8, cycles=1):
        keys(joint, *_cycle(length, count, lambda t: quat(axis, offset + amplitude * s(tau * (cycles * t + phase)))))

    def pose(joint, axis, angles):
        """Keys at even steps through the angles, back to the first at the end."""
        times = [int(round(length * i / (len(angles) - 1))) for i in range(len(angles))]
        keys(joint, times, [quat(axis, a) for a in angles])

    flap = 30.0
    if name == "idle":
        # Resting: a slow breath, the wings and the tail barely stirring (a standing body
        # keeps still on the screen).
        wave("chest", X, 1.0, count=4)
        wave("upperarm_l", Y, 1.0, -4.0, count=4)
        wave("upperarm_r", Y, -1.0, 4.0, count=4)
        wave("wing_l", Z, 6.0, -10.0, count=4)
        wave("wing_r", Z, -6.0, 10.0, count=4)
        wave("tail1", Z, 4.0, count=4)
        mover = _cycle(length, 4, lambda t: (0.0, 0.0, 1.0 * s(tau * t)))
    elif name == "run":
        # The left leg is furthest forward at a quarter of the cycle, the right at three
        # quarters: the footsteps fall there.
        wave("thigh_l", X, -35.0)
        wave("thigh_r", X, 35.0)
        wave("shin_l", X, 25.0, 25.0, phase=0.25)
        wave("shin_r", X, -25.0, 25.0, phase=0.25)
        wave("upperarm_l", X, 30.0)
        wave("upperarm_r", X, -30.0)
        wave("forearm_l", X, 10.0, -30.0)
        wave("forearm_r", X, -10.0, -30.0)
        wave("spine", X, 2.0, -8.0, cycles=2)
        wave("wing_l", Z, flap * 0.7, -10.0, cycles=2)
        wave("wing_r", Z, -flap * 0.7, 10.0, cycles=2)
        wave("tail1", Z, 15.0)
        mover = _cycle(length, 8, lambda t: (0.0, 0.0, 4.0 * abs(s(tau * t))))
    elif name.startswith("attack"):
        # Wind up, strike at the blow's moment, follow through, back to rest.
        if name == "attack1":
            pose("upperarm_r", X, [0, -60, -150, -40, 0])
            pose("forearm_r", X, [0, -30, -20, -10, 0])
            pose("chest", Z, [0, 15, 10, -15, 0])
            pose("thigh_l", X, [0, -10, -20, -15, 0])
        elif name == "attack2":
            keys("upperarm_r", [0, 110, 220, 340, length],
                 [quat(X, 0), compose((X, -80), (Z, 40)), compose((X, -85), (Z, -30)), compose((X, -60), (Z, -60)),
                  quat(X, 0)])
            pose("chest", Z, [0, 25, -20, -30, 0])
            pose("forearm_r", X, [0, -20, -10, -10, 0])
        else:
            pose("upperarm_r", X, [0, -170, -150, -60, 0])
            pose("upperarm_l", X, [0, -160, -140, -60, 0])
            pose("forearm_r", X, [0, -20, -20, -10, 0])
            pose("spine", X, [0, 10, -20, -10, 0])
            mover = ([0, length * 2 // 5, length * 3 // 5, length], [(0, 0, 0), (0, 0, 20.0), (0, 0, 0), (0, 0, 0)])
        wave("wing_l", Z, flap, -10.0)
        wave("wing_r", Z, -flap, 10.0)
        if name != "attack3":
            # The body steps into the blow and back.
            mover = ([0, length // 2, length], [(0, 0, 0), (0, -20.0, -4.0), (0, 0, 0)])
    elif name == "hit":
        pose("chest", X, [0, 18, 0])
        pose("head", X, [0, 20, 0])
        pose("upperarm_l", Y, [0, -25, 0])
        pose("upperarm_r", Y, [0, 25, 0])
        mover = ([0, length // 3, length], [(0, 0, 0), (0, 8.0, 0), (0, 0, 0)])
    elif name == "death":
        # Knees give way, the body tips back and lies on the ground.
        keys("pelvis", [0, length // 3, length * 2 // 3, length], [quat(X, 0), quat(X, 15), quat(X, 80), quat(X, 90)])
        keys("shin_l", [0, length // 3, length], [quat(X, 0), quat(X, 50), quat(X, 10)])
        keys("shin_r", [0, length // 3, length], [quat(X, 0), quat(X, 45), quat(X, 5)])
        keys("upperarm_l", [0, length // 2, length], [quat(Y, 0), quat(Y, -40), quat(Y, -70)])
        keys("upperarm_r", [0, length // 2, length], [quat(Y, 0), quat(Y, 40), quat(Y, 70)])
        keys("head", [0, length], [quat(X, 0), quat(X, 20)])
        keys("wing_l", [0, length], [quat(Z, 0), quat(Z, 40)])
        keys("wing_r", [0, length], [quat(Z, 0), quat(Z, -40)])
        mover = ([0, length // 3, length * 2 // 3, length], [(0, 0, 0), (0, 0, -20.0), (0, 10.0, -50.0),
                                                            (0, 15.0, -55.0)])
    elif name == "spawn":
        keys("thigh_l", [0, length], [quat(X, -50), quat(X, 0)])
        keys("thigh_r", [0, length], [quat(X, -50), quat(X, 0)])
        keys("shin_l", [0, length], [quat(X, 90), quat(X, 0)])
        keys("shin_r", [0, length], [quat(X, 90), quat(X, 0)])
        mover = ([0, length], [(0, 0, -30.0), (0, 0, 0)])
    elif name == "cast":
        pose("upperarm_l", X, [0, -100, -110, -100, 0])
        pose("upperarm_r", X, [0, -100, -110, -100, 0])
        pose("forearm_l", Y, [0, -20, -30, -20, 0])
        pose("forearm_r", Y, [0, 20, 30, 20, 0])
        pose("head", X, [0, -10, -15, -10, 0])
        wave("wing_l", Z, flap, -10.0, cycles=2)
        wave("wing_r", Z, -flap, 10.0, cycles=2)
    elif name == "interact":
        pose("upperarm_r", X, [0, -70, -80, 0])
        pose("spine", X, [0, -10, -12, 0])
    elif name == "block":
        keys("upperarm_l", [0, length // 3, length * 2 // 3, length],
             [quat(X, 0), compose((X, -80), (Z, -30)), compose((X, -80), (Z, -30)), quat(X, 0)])
        pose("forearm_l", Z, [0, -60, -60, 0])
    elif name == "dodge":
        pose("spine", Y, [0, -25, 0])
        mover = ([0, length // 2, length], [(0, 0, 0), (40.0, 0, -10.0), (0, 0, 0)])
    else:
        wave("chest", X, 3.0, count=4)
    return rot, mover


def clip_library(name, length, events):
    """The clip of an AnimDict row: every clip keys the same channels (a set drops a channel
    that one of its clips lacks), each from 0 to the clip's length."""
    rot, mover = pose_keys(name, length)
    lib = bdae.AnimationLibrary()
    lib.animation(name + "-" + MOVER, target=MOVER, type=bdae.POSITION, times=list(mover[0]),
                  values=[tuple(float(v) for v in p) for p in mover[1]])
    for joint in CLIP_JOINTS:
        times, values = rot.get(joint, ([0, length], [(0.0, 0.0, 0.0, 1.0)] * 2))
        lib.animation(name + "-" + joint, target=joint, type=bdae.ROTATION, times=list(times), values=list(values))
    lib.clip("clip", 0, length)
    if events:
        lib.events([(t, [e]) for t, e in sorted(events)])
    return lib


# Footsteps of the walk: where each foot is furthest forward and comes down.
FOOTSTEP = "footstep"


def clip_events(name, length, events):
    """The designed events of a clip and the footsteps of the walk."""
    out = list(events)
    if name == "run":
        out += [(length // 4, FOOTSTEP), (length * 3 // 4, FOOTSTEP)]
    return sorted(out)


# ---------------------------------------------------------------------------------------------
# Figures and COLLADA


def model_parts(look):
    s = skeleton_of(look)
    return s, parts_of(look, s)


def shown_parts(look, parts):
    """The parts a model shows as it starts: a hero's first module of each category but the
    weapons', or its one body."""
    if look["kind"] != "hero":
        return parts
    names = [modules[0] for category, modules in hero_modules_names(look) if category not in STARTS_EMPTY]
    return [(n, p) for n, p in parts if n in names]


def figures(looks):
    out = {}
    for name, look in looks:
        s, parts = model_parts(look)
        shown = shown_parts(look, parts)
        points = numpy.array([p for _, part in shown for p in part.positions])
        modules = {}
        for module, part in parts:
            pts = numpy.array(part.positions)
            modules[module] = {"triangles": part.triangle_count(), "vertices": len(part.positions),
                               "bones": len({j for vertex in part.influences for j, w in vertex if w > 0}),
                               "box": [float(v) for v in list(pts.min(axis=0)) + list(pts.max(axis=0))]}
        out[name] = {"joints": len(s.joints), "joint_names": s.names(),
                     "triangles": sum(p.triangle_count() for _, p in shown),
                     "box": [float(v) for v in list(points.min(axis=0)) + list(points.max(axis=0))],
                     "modules": modules}
    return out


def collada(look, name):
    """A COLLADA 1.4.1 document of the model as it starts (a hero's bare modules), every part a
    skinned mesh over the skeleton's joints."""
    s, parts = model_parts(look)
    shown = shown_parts(look, parts)
    names = s.names()
    out = ['<?xml version="1.0" encoding="utf-8"?>\n<COLLADA xmlns="http://www.collada.org/2005/11/COLLADASchema" '
           'version="1.4.1">\n<asset><unit meter="0.01" name="centimeter"/><up_axis>Z_UP</up_axis></asset>\n']

    def floats(values):
        return " ".join("%g" % v for v in values)

    geometries, controllers = [], []
    for module, part in shown:
        gid = "%s-mesh" % module
        pos = [v for p in part.positions for v in p]
        tris = [i for t in part.triangles for i in t]
        geometries.append(
            '<geometry id="%s"><mesh><source id="%s-pos"><float_array id="%s-pos-array" count="%d">%s</float_array>'
            '<technique_common><accessor source="#%s-pos-array" count="%d" stride="3"><param name="X" type="float"/>'
            '<param name="Y" type="float"/><param name="Z" type="float"/></accessor></technique_common></source>'
            '<vertices id="%s-vtx"><input semantic="POSITION" source="#%s-pos"/></vertices>'
            '<triangles count="%d"><input semantic="VERTEX" source="#%s-vtx" offset="0"/><p>%s</p></triangles>'
            '</mesh></geometry>\n' % (gid, gid, gid, len(pos), floats(pos), gid, len(part.positions), gid, gid,
                                      len(part.triangles), gid, " ".join(str(i) for i in tris)))
        weights, vcount, v = [], [], []
        for vertex in part.influences:
            vcount.append(len(vertex))
            for joint, w in vertex:
                v += [joint, len(weights)]
                weights.append(w)
        binds = []
        for _, _, at in s.joints:
            binds += [1, 0, 0, -at[0], 0, 1, 0, -at[1], 0, 0, 1, -at[2], 0, 0, 0, 1]
        cid = gid + "-skin"
        controllers.append(
            '<controller id="%s"><skin source="#%s"><bind_shape_matrix>1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1'
            '</bind_shape_matrix><source id="%s-joints"><Name_array id="%s-joints-array" count="%d">%s</Name_array>'
            '<technique_common><accessor source="#%s-joints-array" count="%d" stride="1"><param name="JOINT" '
            'type="name"/></accessor></technique_common></source><source id="%s-binds"><float_array '
            'id="%s-binds-array" count="%d">%s</float_array><technique_common><accessor source="#%s-binds-array" '
            'count="%d" stride="16"><param name="TRANSFORM" type="float4x4"/></accessor></technique_common>'
            '</source><source id="%s-weights"><float_array id="%s-weights-array" count="%d">%s</float_array>'
            '<technique_common><accessor source="#%s-weights-array" count="%d" stride="1"><param name="WEIGHT" '
            'type="float"/></accessor></technique_common></source><joints><input semantic="JOINT" '
            'source="#%s-joints"/><input semantic="INV_BIND_MATRIX" source="#%s-binds"/></joints>'
            '<vertex_weights count="%d"><input semantic="JOINT" source="#%s-joints" offset="0"/><input '
            'semantic="WEIGHT" source="#%s-weights" offset="1"/><vcount>%s</vcount><v>%s</v></vertex_weights>'
            '</skin></controller>\n'
            % (cid, gid, cid, cid, len(names), " ".join(names), cid, len(names), cid, cid, 16 * len(names),
               floats(binds), cid, len(names), cid, cid, len(weights), floats(weights), cid, len(weights), cid, cid,
               len(vcount), cid, cid, " ".join(str(c) for c in vcount), " ".join(str(i) for i in v)))
    out.append("<library_geometries>\n%s</library_geometries>\n" % "".join(geometries))
    out.append("<library_controllers>\n%s</library_controllers>\n" % "".join(controllers))

    def node(joint):
        j = s.index(joint)
        _, parent, at = s.joints[j]
        base = s.position(parent) if parent else numpy.zeros(3)
        rel = numpy.array(at) - base
        children = "".join(node(c) for c, p, _ in s.joints if p == joint)
        return ('<node id="%s" name="%s" sid="%s" type="JOINT"><translate>%s</translate>%s</node>'
                % (joint, joint, joint, floats(rel), children))
    instances = "".join('<node id="%s-node" name="%s"><instance_controller url="#%s-mesh-skin"><skeleton>#%s'
                        '</skeleton></instance_controller></node>' % (m, m, m, MOVER) for m, _ in shown)
    out.append('<library_visual_scenes><visual_scene id="scene" name="%s">%s%s</visual_scene>'
               '</library_visual_scenes>\n' % (name, node(MOVER), instances))
    out.append('<scene><instance_visual_scene url="#scene"/></scene>\n</COLLADA>\n')
    return "".join(out)


def all_looks():
    return model_looks()


def main(argv):
    if len(argv) == 3 and argv[1] == "figures":
        sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
        scope = {}
        rows = os.path.join(os.path.dirname(os.path.abspath(__file__)), "first_level_rows.py")
        with open(rows, encoding="utf-8") as f:
            exec(compile(f.read(), rows, "exec"), scope)
        out = {"models": figures(all_looks()), "model_rows": [n for n, _ in all_looks()],
               "clips": [{"name": n, "length": length, "events": clip_events(n, length, e),
                          "channels": 1 + len(CLIP_JOINTS)} for n, length, e in scope["CLIPS"]]}
        with open(argv[2], "w", encoding="utf-8") as f:
            json.dump(out, f, indent=1, sort_keys=True)
        return 0
    if len(argv) == 3 and argv[1] == "table":
        # The same figures as lines of words, for readers without JSON:
        #   model ROW NAME JOINTS TRIANGLES MINX MINY MINZ MAXX MAXY MAXZ
        #   start ROW CATEGORY MODULE      (a hero's module each category starts with; "-" none)
        #   clip ROW NAME LENGTH [TIME EVENT]...
        scope = {}
        rows = os.path.join(os.path.dirname(os.path.abspath(__file__)), "first_level_rows.py")
        with open(rows, encoding="utf-8") as f:
            exec(compile(f.read(), rows, "exec"), scope)
        looks = all_looks()
        models = figures(looks)
        lines = []
        for row, (name, look) in enumerate(looks):
            m = models[name]
            lines.append("model %d %s %d %d %s" % (row, name, m["joints"], m["triangles"],
                                                  " ".join("%.3f" % v for v in m["box"])))
            if look["kind"] == "hero":
                for category, modules in hero_modules_names(look):
                    lines.append("start %d %s %s" % (row, category, "-" if category in STARTS_EMPTY else modules[0]))
        for row, (n, length, e) in enumerate(scope["CLIPS"]):
            lines.append("clip %d %s %d%s" % (row, n, length, "".join(" %d %s" % ev for ev in clip_events(n, length, e))))
        with open(argv[2], "w", encoding="utf-8") as f:
            f.write("\n".join(lines) + "\n")
        return 0
    if len(argv) == 3 and argv[1] == "collada":
        os.makedirs(argv[2], exist_ok=True)
        for name, look in all_looks():
            with open(os.path.join(argv[2], name + ".dae"), "w", encoding="utf-8") as f:
                f.write(collada(look, name))
        return 0
    sys.stderr.write(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
