#!/usr/bin/python3
"""DeleD map files written from the format's line layout, with textures and light maps made by
ImageMagick. Lines end in a bare line feed here; unix2dos makes the CR LF twins that the
format really uses.

  dmf_fixtures.py DIR

Writes, in DIR: scene_v11.dmf, scene_v10.dmf, scene_v09.dmf (the same scene in three format
versions), tex/wall.png (a 4 × 3 texture) and light.png (a 2 × 2 light map, named with a
folder in the file that the loader drops by default).
"""
import os
import subprocess
import sys


def material_lines():
    # field 3: layers; field 5: kind, text, blend mode; last field (9 or more fields): light map.
    return [
        'wall;x;x;2;x;0,tex\\wall.png,0;x;x;0,lm\\light.png',
        'glass;x;x;1;x;1,80FF0000,4;x;x',
    ]


def objects():
    """(name, flag, water parameters, vertices, faces); a face is (material, corner vertex
    indices, texture coordinates, light-map coordinates)."""
    quad = [(0, 0, 0), (1, 0, 0), (1, 1, 0), (0, 1, 0)]
    pentagon = [(0, 0, 2), (2, 0, 2), (3, 1, 2), (1, 2, 2), (-1, 1, 2)]
    tri = [(5, 0, 1), (6, 0, 1), (5, 1, 1)]
    return [
        ('block_1', '1', '', quad + pentagon + tri, [
            (0, [0, 1, 2, 3], [(0, 0), (1, 0), (1, 1), (0, 1)], [(0.1, 0.1), (0.9, 0.1), (0.9, 0.9), (0.1, 0.9)]),
            (0, [4, 5, 6, 7, 8], [(0, 0)] * 5, [(0.5, 0.5)] * 5),
            (1, [9, 10, 11], [(0, 0), (1, 0), (0, 1)], [(0, 0)] * 3),
        ]),
        ('water_pool', '0', '20,30,1.5,0,0', [(0, 0, 0), (1, 0, 0), (1, 0, 1)], [
            (0, [0, 1, 2], [(0, 0)] * 3, [(0, 0)] * 3),
        ]),
    ]


def lights():
    fields = ['1', 'x', 'x', 'x', '50', '1', '2', '3', 'x', 'x', '255', '128', '0', '10', '20', '30', 'x', 'x',
              'dynamic_lamp']
    static = list(fields)
    static[18] = 'static_lamp'
    return [';'.join(fields), ';'.join(static)]


def num(x):
    return ('%g' % x)


def scene(version):
    lines = ['DeleD Map File', 'Version %s;' % version, 'scene;FF102030;25']
    mats = material_lines()
    lines.append(str(len(mats)))
    lines += mats
    objs = objects()
    lines.append(str(len(objs)))
    for name, flag, water, verts, faces in objs:
        lines.append('%s;x;%s;x;x;x;x;%s' % (name, flag, water))
        lines.append(str(len(verts)))
        lines += ['%s;%s;%s' % tuple(num(c) for c in v) for v in verts]
        lines.append(str(len(faces)))
        for material, corners, tcs, lcs in faces:
            fields = [str(len(corners)), str(material)] + [str(c) for c in corners]
            fields += [num(x) for t in tcs for x in t]
            fields += [num(x) for t in lcs for x in t]
            lines.append(';'.join(fields))
    ls = lights()
    lines.append(str(len(ls)))
    lines += ls
    return '\n'.join(lines) + '\n'


def main(out):
    os.makedirs(os.path.join(out, 'tex'), exist_ok=True)
    for version, name in (('1.1', 'scene_v11.dmf'), ('1.0', 'scene_v10.dmf'), ('0.9', 'scene_v09.dmf')):
        with open(os.path.join(out, name), 'w', newline='') as f:
            f.write(scene(version))
    # Rows of distinct colours, so a flip shows.
    subprocess.check_call(['convert', '-size', '4x3', 'gradient:red-blue', '-depth', '8', '-fill', 'yellow', '-draw',
                           'point 0,0', 'PNG32:' + os.path.join(out, 'tex', 'wall.png')])
    subprocess.check_call(['convert', '-size', '2x2', 'xc:gray50', '-depth', '8', '-fill', 'white', '-draw', 'point 1,1',
                           'PNG32:' + os.path.join(out, 'light.png')])


if __name__ == '__main__':
    main(sys.argv[1])


def large(path, target_bytes, version='1.1'):
    """A CR LF scene of about target_bytes: two materials and one object of quads."""
    lines = ['DeleD Map File', 'Version %s;' % version, 'scene;FF102030;25']
    mats = material_lines()
    lines += [str(len(mats))] + mats + ['1', 'block_1;x;1;x;x;x;x;']
    quad_line = '4;%d;%d;%d;%d;%d;0;0;1;0;1;1;0;1;0.1;0.1;0.9;0.1;0.9;0.9;0.1;0.9'
    quads = max(1, target_bytes // (len(quad_line) + 4 * 14))
    # Light maps are indexed per material: keep each material within 16-bit reach.
    quads = min(quads, 2 * 16000)
    lines.append(str(quads * 4))
    for q in range(quads):
        for x, y in ((0, 0), (1, 0), (1, 1), (0, 1)):
            lines.append('%d;%d;%d' % (q % 100 + x, q // 100 + y, q % 7))
    lines.append(str(quads))
    for q in range(quads):
        lines.append(quad_line % (q % 2, q * 4, q * 4 + 1, q * 4 + 2, q * 4 + 3))
    lines.append('0')
    with open(path, 'w', newline='') as f:
        f.write('\r\n'.join(lines) + '\r\n')
