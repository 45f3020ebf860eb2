#!/usr/bin/python3
"""The two-bone bar of the skinning readback test, skinned in numpy.

A bar along x from -0.8 to 0.8, 0.2 high, cut into 16 segments. The root joint sits at
x = -0.8, the child joint 0.8 further along x. Vertices left of x = -0.2 follow the root, right
of x = 0.2 the child, and the ones between blend linearly. The child turns about z by 60 degrees
between frames 0 and 10 (keys as quaternions (x, y, z, w)), and the root slides up by 0.1.

Written out: the bar, its joints, keys and weights, and for frames 5 and 10 the skinned
positions, computed here by linear blend skinning with the joints' rotation matrix:
M[0] = 1 - 2y^2 - 2z^2, M[1] = 2xy - 2zw, M[2] = 2xz + 2yw, M[4] = 2xy + 2zw, ... (column
major, translation in M[12..14]) and spherical interpolation of the rotation keys.
"""
import math
import sys

import numpy as np

SEGMENTS = 16
HALF_HEIGHT = 0.1


def joint_rotation(q):
    x, y, z, w = q
    m = np.identity(4)
    # m[row, col]; the engine's element k is m[k % 4, k // 4].
    m[0, 0] = 1 - 2 * y * y - 2 * z * z
    m[1, 0] = 2 * x * y - 2 * z * w
    m[2, 0] = 2 * x * z + 2 * y * w
    m[0, 1] = 2 * x * y + 2 * z * w
    m[1, 1] = 1 - 2 * x * x - 2 * z * z
    m[2, 1] = 2 * y * z - 2 * x * w
    m[0, 2] = 2 * x * z - 2 * y * w
    m[1, 2] = 2 * y * z + 2 * x * w
    m[2, 2] = 1 - 2 * x * x - 2 * y * y
    return m


def translation(t):
    m = np.identity(4)
    m[0:3, 3] = t
    return m


def slerp(q1, q2, t):
    q1 = np.array(q1, dtype=float)
    q2 = np.array(q2, dtype=float)
    d = float(np.dot(q1, q2))
    if d < 0:
        q1, d = -q1, -d
    if 1 - d >= 0.05:
        theta = math.acos(d)
        return (q1 * math.sin((1 - t) * theta) + q2 * math.sin(t * theta)) / math.sin(theta)
    r = q1 * (1 - t) + q2 * t
    return r / np.linalg.norm(r)


def main(out_path):
    xs = np.linspace(-0.8, 0.8, SEGMENTS + 1)
    vertices = []
    for x in xs:
        vertices.append((x, -HALF_HEIGHT, 0.0))
        vertices.append((x, HALF_HEIGHT, 0.0))
    vertices = np.array(vertices)
    indices = []
    for s in range(SEGMENTS):
        a, b, c, d = 2 * s, 2 * s + 1, 2 * s + 2, 2 * s + 3
        indices += [a, c, b, b, c, d]
    child_share = np.clip((vertices[:, 0] + 0.2) / 0.4, 0.0, 1.0)

    root_local = np.array([-0.8, 0.0, 0.0])
    child_local = np.array([0.8, 0.0, 0.0])
    angle = math.radians(60)
    # The joints' matrix of (0, 0, s, c) turns by -angle in the usual sense: use -z for +60 deg.
    turn = (0.0, 0.0, -math.sin(angle / 2), math.cos(angle / 2))
    keys = {
        "root_position": [(0, root_local), (10, root_local + [0.0, 0.1, 0.0])],
        "child_rotation": [(0, (0.0, 0.0, 0.0, 1.0)), (10, turn)],
    }

    bind_root = translation(root_local)
    bind_child = bind_root @ translation(child_local)
    inv_root = np.linalg.inv(bind_root)
    inv_child = np.linalg.inv(bind_child)

    lines = ["vertices %d" % len(vertices)]
    lines += ["%.9g %.9g %.9g %.9g" % (v[0], v[1], v[2], w) for v, w in zip(vertices, child_share)]
    lines.append("indices %d" % len(indices))
    lines.append(" ".join(str(i) for i in indices))
    lines.append("root %.9g %.9g %.9g" % tuple(root_local))
    lines.append("child %.9g %.9g %.9g" % tuple(child_local))
    for frame, p in keys["root_position"]:
        lines.append("rootkey %g %.9g %.9g %.9g" % (frame, p[0], p[1], p[2]))
    for frame, q in keys["child_rotation"]:
        lines.append("childkey %g %.9g %.9g %.9g %.9g" % (frame, q[0], q[1], q[2], q[3]))

    for frame in (5, 10):
        t = frame / 10.0
        root_pos = keys["root_position"][0][1] * (1 - t) + keys["root_position"][1][1] * t
        # The mesh interpolates from the later key (t = 0) back to the earlier one.
        q = slerp(keys["child_rotation"][1][1], keys["child_rotation"][0][1], 1 - t)
        root_anim = translation(root_pos)
        child_anim = root_anim @ (translation(child_local) @ joint_rotation(q))
        pull_root = root_anim @ inv_root
        pull_child = child_anim @ inv_child
        homogeneous = np.hstack([vertices, np.ones((len(vertices), 1))])
        p_root = (pull_root @ homogeneous.T).T[:, 0:3]
        p_child = (pull_child @ homogeneous.T).T[:, 0:3]
        share = child_share[:, None]
        skinned = p_root * (1 - share) + p_child * share
        lines.append("expected %d %d" % (frame, len(skinned)))
        lines += ["%.9g %.9g %.9g" % tuple(p) for p in skinned]

    with open(out_path, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main(sys.argv[1])
