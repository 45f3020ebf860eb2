#!/usr/bin/python3
"""Writes ".oct" mesh files: a 20-byte header of five counts, then vertex records (texture
and lightmap coordinates, position), face records (first vertex, vertex count, texture id,
lightmap id, 16 unused bytes), texture records (slot, 64-byte name), lightmap records (slot,
128 x 128 texels of blue, green, red stored column by column) and light records (position,
colour, intensity). Little-endian throughout.

As a command it writes the named fixture:
    oct.py FIXTURE OUT.oct [--lightmap PNG]
"""
import struct
import sys

LIGHTMAP_SIDE = 128


def vertex(tc=(0.0, 0.0), lc=(0.0, 0.0), pos=(0.0, 0.0, 0.0)):
    return struct.pack('<7f', tc[0], tc[1], lc[0], lc[1], pos[0], pos[1], pos[2])


def face(first, count, texture=-1, lightmap=-1):
    return struct.pack('<IIii', first, count, texture, lightmap) + bytes(16)


def texture(slot, name):
    raw = name.encode('latin-1')[:64]
    return struct.pack('<I', slot) + raw + bytes(64 - len(raw))


def lightmap(slot, pixel=lambda x, y: (0, 0, 0)):
    """pixel(x, y) gives (red, green, blue) of column x, row y."""
    texels = bytearray(LIGHTMAP_SIDE * LIGHTMAP_SIDE * 3)
    for x in range(LIGHTMAP_SIDE):
        for y in range(LIGHTMAP_SIDE):
            r, g, b = pixel(x, y)
            at = 384 * x + 3 * y
            texels[at:at + 3] = bytes((b, g, r))
    return struct.pack('<I', slot) + bytes(texels)


def light(pos, colour, intensity):
    return struct.pack('<6fI', *pos, *colour, intensity)


def oct_file(vertices=(), faces=(), textures=(), lightmaps=(), lights=(), counts=None):
    """counts overrides the header's five counts (for damaged files)."""
    header = counts or (len(vertices), len(faces), len(textures), len(lightmaps), len(lights))
    return (struct.pack('<5I', *header) + b''.join(vertices) + b''.join(faces) + b''.join(textures) +
            b''.join(lightmaps) + b''.join(lights))


def textured_triangle(texture_id=0, lightmap_id=0, texture_name='wall.png', lightmap_pixel=None):
    """One triangle with one texture and one lightmap."""
    verts = [vertex((0, 0), (0.1, 0.2), (0, 0, 0)), vertex((1, 0), (0.3, 0.4), (10, 0, 0)),
             vertex((0, 1), (0.5, 0.6), (0, 10, 0))]
    return oct_file(verts, [face(0, 3, texture_id, lightmap_id)], [texture(0, texture_name)],
                    [lightmap(0, lightmap_pixel or (lambda x, y: (2 * x, y, 255 - x)))])


def polygons(sizes):
    """Faces of the given vertex counts, each a regular polygon with texture 0 ("wall.png")
    and no lightmap."""
    import math
    verts, faces = [], []
    for n in sizes:
        faces.append(face(len(verts), n, 0, -1))
        for i in range(n):
            a = 2 * math.pi * i / n
            verts.append(vertex(pos=(math.cos(a), math.sin(a), 0)))
    return oct_file(verts, faces, [texture(0, 'wall.png')])


FIXTURES = {
    'empty': lambda: oct_file(),
    'triangle': lambda: textured_triangle(),
    'untextured-triangle': lambda: textured_triangle(texture_id=-1),
    'polygons': lambda: polygons([2, 3, 4, 5]),
    'light': lambda: oct_file(lights=[light((1, 2, 3), (0.5, 0.25, 1), 2)]),
    # Damaged: counts past the file; slots past their tables and a name without its zero
    # byte; faces past the vertices and ids below -1.
    'short': lambda: oct_file([vertex()], counts=(1000, 0, 0, 0, 0)),
    'bad-slots': lambda: oct_file([vertex(pos=(0, 0, 0)), vertex(pos=(1, 0, 0)), vertex(pos=(0, 1, 0))],
                                  [face(0, 3, 0, -1)], [texture(7, 'x' * 64)],
                                  [lightmap(3)]),
    'bad-faces': lambda: oct_file([vertex(pos=(0, 0, 0)), vertex(pos=(1, 0, 0)), vertex(pos=(0, 1, 0))],
                                  [face(1, 3, 0, -1), face(0xFFFFFFFF, 3, 0, -1), face(0, 3, -7, -9)],
                                  [texture(0, 'wall.png')]),
}


def main(argv):
    if len(argv) < 3 or argv[1] not in FIXTURES:
        sys.stderr.write('usage: oct.py {%s} OUT.oct\n' % ','.join(sorted(FIXTURES)))
        return 2
    with open(argv[2], 'wb') as out:
        out.write(FIXTURES[argv[1]]())
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
