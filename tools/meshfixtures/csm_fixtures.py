#!/usr/bin/python3
"""CSM level files written from the format's record layout, with light maps whose pixels come
from images made by ImageMagick (its "bgra" output is the file's A8R8G8B8 word order), and a
surface texture made by ImageMagick too.

  csm_fixtures.py DIR

Files, in DIR:
  maps/a.csm    version 5: one group, one visibility group, light maps lm1.png and lm2.png,
                one mesh of three surfaces (light-map numbers 2, 0 and 1), one entity, a camera
  maps/v4.csm   the same scene in version 4 (no visibility groups, no mesh field of version 5)
  lm1.png, lm2.png, wall.png
  a.expect      per surface "surface LIGHTMAP VERTICES TRIANGLES", then its "vertex" lines
                (x y z nx ny nz r g b u v lu lv) and "triangle" lines (a b c)
"""
import os
import struct
import subprocess
import sys


def s32(v):
    return struct.pack('<i', v)


def f32(*v):
    return struct.pack('<%df' % len(v), *v)


def text(t):
    return t.encode('ascii') + b'\0'


def colour(r, g, b):
    return s32(r) + s32(g) + s32(b)


def surfaces():
    quad = [((0, 0, 0), (0, 0, 1), (10, 20, 300), (0.25, 0.75), (0.25, 0.75)),
            ((1, 0, 0), (0, 0, 1), (255, 0, 0), (1, 0), (1, 0)),
            ((1, 1, 0), (0, 0, 1), (0, 255, 0), (1, 1), (1, 1)),
            ((0, 1, 0), (0, 0, 1), (0, 0, 255), (0, 1), (0, 1))]
    tri = [((5, 5, 5), (0, 1, 0), (1, 2, 3), (0, 0), (0.5, 0.5)),
           ((6, 5, 5), (0, 1, 0), (1, 2, 3), (1, 0), (0.5, 0.5)),
           ((5, 6, 5), (0, 1, 0), (1, 2, 3), (0, 1), (0.5, 0.5))]
    return [('wall.png', 2, quad, [(0, 1, 2), (0, 2, 3)], [(0, 1)]),
            ('wall.png', 0, tri, [(0, 1, 2)], []),
            ('missing.png', 1, tri, [(2, 1, 0)], [])]


def surface_bytes(name, lightmap, verts, tris, lines):
    out = s32(0) + text(name) + s32(lightmap) + f32(0, 0, 1, 1, 0)
    out += s32(len(verts)) + s32(len(tris)) + s32(len(lines))
    for p, n, c, t, l in verts:
        out += f32(*p) + f32(*n) + colour(*c) + f32(t[0], t[1], 0) + f32(l[0], l[1], 0)
    for t in tris:
        out += s32(t[0]) + s32(t[1]) + s32(t[2])
    for l in lines:
        out += s32(l[0]) + s32(l[1])
    return out


def level(version, lightmaps):
    out = s32(version)
    out += s32(1) + s32(0) + s32(-1) + text('group props') + colour(1, 2, 3)
    if version == 5:
        out += s32(1) + text('visible') + s32(0) + colour(4, 5, 6)
    out += s32(len(lightmaps))
    for w, h, pixels in lightmaps:
        out += s32(w) + s32(h) + pixels
    out += s32(1)
    out += s32(0) + s32(0) + text('mesh props') + colour(7, 8, 9) + f32(0, 0, 0)
    if version == 5:
        out += s32(0)
    surfs = surfaces()
    out += s32(len(surfs))
    for s in surfs:
        out += surface_bytes(*s)
    out += s32(1) + s32(0) + s32(0) + text('classname=light') + f32(1, 2, 3)
    out += f32(0, 0, 0) + f32(0.5, 0.25)
    return out


def main(out):
    os.makedirs(os.path.join(out, 'maps'), exist_ok=True)
    subprocess.check_call(['convert', '-size', '4x2', 'gradient:yellow-navy', '-alpha', 'set', '-channel', 'A',
                           '-fx', '0.5+0.5*i/w', '+channel', '-depth', '8', 'PNG32:' + os.path.join(out, 'lm1.png')])
    subprocess.check_call(['convert', '-size', '2x3', 'xc:gray70', '-fill', 'red', '-draw', 'point 1,2', '-depth', '8',
                           'PNG32:' + os.path.join(out, 'lm2.png')])
    subprocess.check_call(['convert', '-size', '2x2', 'xc:orange', '-depth', '8',
                           'PNG32:' + os.path.join(out, 'wall.png')])
    maps = []
    for name, (w, h) in (('lm1.png', (4, 2)), ('lm2.png', (2, 3))):
        pixels = subprocess.check_output(['convert', os.path.join(out, name), '-depth', '8', 'bgra:-'])
        maps.append((w, h, pixels))
    with open(os.path.join(out, 'maps', 'a.csm'), 'wb') as f:
        f.write(level(5, maps))
    with open(os.path.join(out, 'maps', 'v4.csm'), 'wb') as f:
        f.write(level(4, maps))
    with open(os.path.join(out, 'a.expect'), 'w') as f:
        for name, lightmap, verts, tris, lines in surfaces():
            f.write('surface %d %d %d\n' % (lightmap, len(verts), len(tris)))
            for p, n, c, t, l in verts:
                f.write('vertex ' + ' '.join('%g' % x for x in list(p) + list(n) + list(c) + list(t) + list(l)) + '\n')
            for t in tris:
                f.write('triangle %d %d %d\n' % t)


if __name__ == '__main__':
    main(sys.argv[1])


def large(path, target_bytes):
    """A version-4 level of about target_bytes: one small light map and one mesh of surfaces of
    4000 vertices and 3998 triangles each."""
    per_surface = 4000
    verts = [((i % 97, i // 97, 0), (0, 0, 1), (i % 256, 20, 30), (0.5, 0.5), (0.25, 0.75)) for i in range(per_surface)]
    tris = [(i, i + 1, i + 2) for i in range(per_surface - 2)]
    surface = surface_bytes('wall.png', 1, verts, tris, [])
    count = max(1, target_bytes // len(surface))
    out = s32(4) + s32(0) + s32(1) + s32(2) + s32(2) + b'\x10\x20\x30\xff' * 4
    out += s32(1) + s32(0) + s32(0) + text('') + colour(0, 0, 0) + f32(0, 0, 0) + s32(count)
    out += surface * count
    out += s32(0) + f32(0, 0, 0) + f32(0, 0)
    with open(path, 'wb') as f:
        f.write(out)
