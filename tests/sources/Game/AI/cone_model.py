"""Writes cone cases computed independently of the game: the angle between the look direction
and the way to a candidate is taken with atan2(|L x V|, L . V) in double precision, and a
candidate is inside when that angle is at most half the cone's angle. Cases closer than 1e-3
radians to the edge are skipped, since single and double precision may differ there."""
import math
import sys

import numpy as np

rng = np.random.default_rng(20261212)
rows = []
while len(rows) < 400:
    look = rng.uniform(-1.0, 1.0, 3)
    v = rng.uniform(-500.0, 500.0, 3)
    if np.linalg.norm(look) < 1e-2 or np.linalg.norm(v) < 1e-2:
        continue
    cone = float(rng.choice([10.0, 45.0, 90.0, 120.0, 179.0, 360.0]))
    angle = math.atan2(np.linalg.norm(np.cross(look, v)), float(np.dot(look, v)))
    half = math.radians(cone) * 0.5
    if abs(angle - half) < 1e-3:
        continue
    rows.append((look, v, cone, angle <= half))

with open(sys.argv[1], "w") as out:
    for look, v, cone, inside in rows:
        out.write("{{%.9g, %.9g, %.9g}, {%.9g, %.9g, %.9g}, %.1f, %s},\n" % (
            look[0], look[1], look[2], v[0], v[1], v[2], cone, "true" if inside else "false"))
