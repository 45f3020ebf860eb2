#!/usr/bin/python3
"""STL fixtures written by numpy-stl (python3-stl) from neutral meshes, neutral OBJ files for
assimp to export, and a binary file whose header begins with "solid".

  stl_fixtures.py write DIR     writes the files
  stl_fixtures.py dump FILE     numpy-stl's reading: "facets N" then per facet the normal
                                and the three corners, nine significant digits
"""
import os
import struct
import sys

import numpy
from stl import mesh, Mode

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import neutral_meshes  # noqa: E402


def to_stl(verts, tris):
    m = mesh.Mesh(numpy.zeros(len(tris), dtype=mesh.Mesh.dtype))
    for i, t in enumerate(tris):
        for k in range(3):
            m.vectors[i][k] = verts[t[k]]
    m.update_normals()
    return m


def write(out):
    os.makedirs(out, exist_ok=True)
    sphere = neutral_meshes.sphere(1000)
    box = neutral_meshes.box()
    for name, (v, t) in (('sphere', sphere), ('box', box)):
        m = to_stl(v, t)
        m.save(os.path.join(out, name + '_ascii.stl'), mode=Mode.ASCII)
        m.save(os.path.join(out, name + '_binary.stl'), mode=Mode.BINARY)
        neutral_meshes.write_obj(os.path.join(out, name + '.obj'), [(name, v, t, None, None)])
    # A binary file whose 80-byte header begins with "solid", as some exporters write.
    v, t = box
    with open(os.path.join(out, 'solid_header_binary.stl'), 'wb') as f:
        f.write(b'solid made by a careless exporter'.ljust(80, b' '))
        f.write(struct.pack('<I', len(t)))
        for tri in t:
            f.write(struct.pack('<3f', 0, 0, 1))
            for i in tri:
                f.write(struct.pack('<3f', *v[i]))
            f.write(struct.pack('<H', 0))


def dump(path):
    m = mesh.Mesh.from_file(path, calculate_normals=False)
    print('facets %d' % len(m.vectors))
    for n, tri in zip(m.normals, m.vectors):
        print(' '.join('%.9g' % x for x in list(n) + list(tri.flatten())))


if __name__ == '__main__':
    if sys.argv[1] == 'write':
        write(sys.argv[2])
    else:
        dump(sys.argv[2])
