#!/usr/bin/python3
"""Checks the Python writer's skinned files with assimp, an independent reader:

    check_with_assimp.py FIXTURE_DIR

`assimp export FILE out.json -fassjson` must find the joints, the weights each joint puts on
the triangle corners, and the key counts of every animated joint that the writer put in
bar_v4.ms3d and bar.b3d. Exit status 77 (skipped) without assimp.
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile

# The bar both files hold: four triangles over six vertices.
TRIANGLES = [(0, 2, 1), (1, 2, 3), (2, 4, 3), (3, 4, 5)]
# Joint -> {vertex: weight} as written. MS3D: assimp reads each vertex's own bone at full
# weight (it leaves the version-4 weight records aside), so only those are compared.
MS3D_WEIGHTS = {"root": {0: 1.0, 1: 1.0}, "child": {2: 1.0, 3: 1.0, 4: 1.0, 5: 1.0}}
B3D_WEIGHTS = {"root": {0: 1.0, 1: 1.0, 2: 0.5, 3: 0.5}, "child": {2: 0.5, 3: 0.5, 4: 1.0, 5: 1.0}}
# Joint -> (position keys, rotation keys) as written.
MS3D_KEYS = {"root": (2, 2), "child": (2, 3)}
B3D_KEYS = {"root": (2, None), "child": (None, 3)}


def export(path, work):
    target = os.path.join(work, "out.json")
    result = subprocess.run(["assimp", "export", path, target, "-fassjson"], capture_output=True, text=True)
    if result.returncode != 0 or not os.path.exists(target):
        raise AssertionError("assimp cannot read %s: %s" % (path, result.stdout + result.stderr))
    with open(target) as f:
        return json.load(f)


def check(name, scene, weights, keys):
    errors = []
    mesh = scene["meshes"][0]
    corners = [v for tri in TRIANGLES for v in tri]
    if len(mesh["faces"]) != len(TRIANGLES):
        errors.append("%s: %d faces" % (name, len(mesh["faces"])))
    bones = {b["name"]: b["weights"] for b in mesh.get("bones", [])}
    if set(bones) != set(weights):
        errors.append("%s: joints %s" % (name, sorted(bones)))
    for joint, expected in weights.items():
        got = sorted((corners[i], round(w, 5)) for i, w in bones.get(joint, []))
        want = sorted((v, round(expected[v], 5)) for v in corners if v in expected)
        if got != want:
            errors.append("%s: weights of %s are %s, written %s" % (name, joint, got, want))
    channels = {c["name"]: c for c in scene["animations"][0]["channels"]}
    for joint, (positions, rotations) in keys.items():
        c = channels.get(joint)
        if c is None:
            errors.append("%s: no channel for %s" % (name, joint))
            continue
        if positions is not None and len(c["positionkeys"]) != positions:
            errors.append("%s: %s has %d position keys" % (name, joint, len(c["positionkeys"])))
        if rotations is not None and len(c["rotationkeys"]) != rotations:
            errors.append("%s: %s has %d rotation keys" % (name, joint, len(c["rotationkeys"])))
    return errors


def main(fixture_dir):
    if not shutil.which("assimp"):
        print("skipped: assimp (assimp-utils) is not installed")
        return 77
    work = tempfile.mkdtemp()
    try:
        errors = check("bar_v4.ms3d", export(os.path.join(fixture_dir, "bar_v4.ms3d"), work), MS3D_WEIGHTS, MS3D_KEYS)
        errors += check("bar.b3d", export(os.path.join(fixture_dir, "bar.b3d"), work), B3D_WEIGHTS, B3D_KEYS)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    for e in errors:
        print(e)
    print("writer files agree with assimp" if not errors else "writer files disagree with assimp")
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
