#!/usr/bin/python3
"""LMTS files written from the format's byte layout, with textures and light maps made by
ImageMagick, and a plain-text listing of what each file holds for the tests to compare with.

  lmts_fixtures.py DIR

Files, in DIR:
  scene.lmts     entries: 0 texture wall.png, 1 light map wall_lm.png, 2 texture floor.png,
                 3 texture trim.png; subsets: (triangles 0-1, entries 0 and 1),
                 (triangle 2, entries 2 and 1), (triangle 3, entries 3 and 4 = T: no light map),
                 (no triangles, entries 1 and 0: both of the wrong kind)
  missing.lmts   entry 0 wall.png, entry 1 gone_lm.png (no such file); one subset of both
  scene.expect   "subset FIRST COUNT TEXTURE LIGHTMAP" lines, then "vertex" lines of seven
                 numbers (x y z u v lu lv) in file order
"""
import os
import struct
import subprocess
import sys


def entry(name, lightmap):
    raw = name.encode('ascii')
    return raw + b'\0' * (256 - len(raw)) + struct.pack('<H', 1 if lightmap else 0)


def triangle(i):
    corners = []
    for k in range(3):
        x, y, z = float(i * 3 + k), float(k % 2), float(-i)
        corners.append((x, y, z, 0.25 * k, 0.5 * (k % 2), 0.1 * i, 0.2 * k))
    return corners


def lmts(entries, subsets, triangles):
    out = b'LMTS' + struct.pack('<IIHHIHH', 4, 24, len(entries), len(subsets), len(triangles), 12, 28)
    out += b'TEXT' + b''.join(entry(n, lm) for n, lm in entries)
    out += b'SUBS' + b''.join(struct.pack('<IIHH', *s) for s in subsets)
    out += b'TRIS'
    for t in triangles:
        for c in t:
            out += struct.pack('<7f', *c)
    return out


def main(out):
    os.makedirs(out, exist_ok=True)
    for name, colour in (('wall.png', 'red'), ('floor.png', 'green'), ('trim.png', 'blue'),
                         ('wall_lm.png', 'gray40')):
        subprocess.check_call(['convert', '-size', '3x2', 'xc:' + colour, '-fill', 'white', '-draw', 'point 2,1',
                               '-depth', '8', 'PNG32:' + os.path.join(out, name)])
    entries = [('wall.png', False), ('wall_lm.png', True), ('floor.png', False), ('trim.png', False)]
    subsets = [(0, 2, 0, 1), (2, 1, 2, 1), (3, 1, 3, 4), (0, 0, 1, 0)]
    triangles = [triangle(i) for i in range(4)]
    with open(os.path.join(out, 'scene.lmts'), 'wb') as f:
        f.write(lmts(entries, subsets, triangles))
    with open(os.path.join(out, 'missing.lmts'), 'wb') as f:
        f.write(lmts([('wall.png', False), ('gone_lm.png', True)], [(0, 1, 0, 1)], triangles[:1]))
    with open(os.path.join(out, 'scene.expect'), 'w') as f:
        for s in subsets:
            f.write('subset %d %d %d %d\n' % s)
        for t in triangles:
            for c in t:
                f.write('vertex ' + ' '.join('%.9g' % x for x in c) + '\n')


if __name__ == '__main__':
    main(sys.argv[1])


def large(path, target_bytes):
    """A file of about target_bytes: one texture, one light map, subsets of at most 21845
    triangles (what 16-bit indices reach)."""
    count = max(1, target_bytes // 84)
    subsets, first = [], 0
    while first < count:
        n = min(21845, count - first)
        subsets.append((first, n, 0, 1))
        first += n
    with open(path, 'wb') as f:
        f.write(lmts([('wall.png', False), ('wall_lm.png', True)], subsets, [triangle(i % 50) for i in range(count)]))
