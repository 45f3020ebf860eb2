#!/usr/bin/python3
"""Prints what assimp's JSON export of a DirectX file holds (export it with -tri), in the form
the loader tests print the engine's skinned mesh: the triangle count and the set of corner
positions (the winding and the diagonal that splits a polygon are the importer's own), each
bone's set of (position, weight) pairs, and each animated node's position and rotation keys.

    assimp_summary.py FILE.json
"""
import json
import math
import sys


def corner(v):
    return tuple(round(float(x), 4) + 0.0 for x in v)


def file_axes(v):
    """assimp turns a DirectX file's left-handed axes right-handed by negating z: undone."""
    return corner((v[0], v[1], -v[2]))


def rotation(xyzw):
    """Angle in degrees and |x|, |y|, |z| of the unit axis: the same for q, -q and q's inverse."""
    x, y, z, w = (float(v) for v in xyzw)
    angle = 2 * math.degrees(math.acos(min(1.0, abs(w))))
    s = math.sqrt(max(0.0, 1 - w * w))
    axis = (abs(x) / s, abs(y) / s, abs(z) / s) if s > 1e-6 else (0.0, 0.0, 0.0)
    return '%.2f %s' % (angle, corner(axis))


def canonical(triangle):
    i = triangle.index(min(triangle))
    return tuple(triangle[i:] + triangle[:i])


def main(path):
    d = json.load(open(path))
    triangles, bones = [], {}
    for m in d['meshes']:
        vs = m['vertices']
        pos = [file_axes(vs[i:i + 3]) for i in range(0, len(vs), 3)]
        for f in m['faces']:
            if len(f) == 3:
                triangles.append(canonical([pos[i] for i in f]))
        for b in m.get('bones', []):
            bones.setdefault(b['name'], set()).update((pos[i], round(w, 4)) for i, w in b['weights'])
    out = ['triangles %d' % len(triangles)]
    out += ['%s' % (p,) for p in sorted(set(p for t in triangles for p in t))]
    for name in sorted(bones):
        out.append('bone %s %d' % (name, len(bones[name])))
        out += ['%s %.4f' % (p, w) for p, w in sorted(bones[name])]
    for a in d.get('animations', []):
        for c in sorted(a['channels'], key=lambda c: c['name']):
            out.append('keys %s %d %d' % (c['name'], len(c['positionkeys']), len(c['rotationkeys'])))
            out += ['p %g %s' % (k[0], file_axes(k[1])) for k in c['positionkeys']]
            # assimp stores w first, and turns a quaternion key's rotation around (a matrix key's
            # it does not): rotations are compared by angle and the axis's absolute components.
            out += ['r %g %s' % (k[0], rotation(k[1][1:] + k[1][:1])) for k in c['rotationkeys']]
    print('\n'.join(out))


if __name__ == '__main__':
    main(sys.argv[1])
