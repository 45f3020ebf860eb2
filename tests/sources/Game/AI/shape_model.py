"""Writes shape scenes computed independently of the game: a user looks along (sin a, -cos a)
and a dozen characters stand around it. A character is in reach when its distance is below
the two body radii plus the skill's radius; it is in the cone when the angle between the look
direction and the way to it, taken with numpy as arccos of the normalised dot product in double
precision, is at most half the cone's angle. Characters closer than a unit to the reach or
1e-3 radians to the cone's edge are moved, since single and double precision may differ there."""
import math
import sys

import numpy as np

BODY = 40.0
rng = np.random.default_rng(20261213)
scenes = []
while len(scenes) < 24:
    a = float(rng.uniform(-math.pi, math.pi))
    cone = float(rng.choice([30.0, 90.0, 120.0, 200.0]))
    reach = float(rng.choice([100.0, 250.0, 400.0]))
    look = np.array([math.sin(a), -math.cos(a)])
    people = []
    while len(people) < 12:
        v = rng.uniform(-450.0, 450.0, 2)
        d = float(np.linalg.norm(v))
        if d < 1.0:
            continue
        limit = 2 * BODY + reach
        angle = math.acos(max(-1.0, min(1.0, float(np.dot(look, v)) / d)))
        if abs(d - limit) < 1.0 or abs(angle - math.radians(cone) / 2) < 1e-3:
            continue
        enemy = bool(rng.uniform() < 0.75)
        in_reach = d < limit
        in_cone = angle <= math.radians(cone) / 2
        people.append((1000.0 + v[0], 1000.0 + v[1], enemy, enemy and in_reach and in_cone, enemy and in_reach))
    scenes.append((a, cone, reach, people))

with open(sys.argv[1], "w") as out:
    for a, cone, reach, people in scenes:
        out.write("{%.9g, %.1f, %.1f, {\n" % (a, cone, reach))
        for x, y, enemy, in_cone, in_aoe in people:
            out.write("  {%.9g, %.9g, %s, %s, %s},\n" % (x, y, *("true" if f else "false" for f in (enemy, in_cone, in_aoe))))
        out.write("}},\n")
