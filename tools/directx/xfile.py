#!/usr/bin/python3
"""Writes DirectX ".x" files in the text encoding and in the binary encoding (4- or 8-byte
floats) from one description, so that the loader's tests can load the same content three
ways. Binary files carry counts and indices as integer lists and coordinates as float lists,
token by token: names (code 1), strings (code 2), integer lists (6), float lists (7), braces
(10, 11).

    xfile.py FIXTURE OUT.x [txt|bin|bin64]
"""
import struct
import sys


class Mesh:
    def __init__(self, vertices, faces, normals=None, normal_faces=None, uvs=None, materials=(),
                 face_materials=None, colours=None, skin=()):
        self.vertices, self.faces = vertices, faces
        self.normals, self.normal_faces, self.uvs = normals, normal_faces, uvs
        self.materials, self.face_materials = list(materials), face_materials
        self.colours, self.skin = colours, list(skin)


class Frame:
    def __init__(self, name, matrix=None, children=(), meshes=()):
        self.name, self.matrix = name, matrix
        self.children, self.meshes = list(children), list(meshes)


IDENTITY = [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1]


class Text:
    def __init__(self):
        self.out = ['xof 0302txt 0032\n']

    def line(self, text):
        self.out.append(text + '\n')

    @staticmethod
    def num(x):
        return ('%.6f' % x) if isinstance(x, float) else str(x)

    def vectors(self, rows):
        self.line(',\n'.join(';'.join(self.num(float(v)) for v in row) + ';' for row in rows) + ';')

    def mesh(self, m):
        self.line('Mesh {')
        self.line('%d;' % len(m.vertices))
        self.vectors(m.vertices)
        self.line('%d;' % len(m.faces))
        self.line(',\n'.join('%d;%s;' % (len(f), ','.join(map(str, f))) for f in m.faces) + ';')
        if m.normals is not None:
            self.line('MeshNormals {')
            self.line('%d;' % len(m.normals))
            self.vectors(m.normals)
            self.line('%d;' % len(m.normal_faces))
            self.line(',\n'.join('%d;%s;' % (len(f), ','.join(map(str, f))) for f in m.normal_faces) + ';')
            self.line('}')
        if m.uvs is not None:
            self.line('MeshTextureCoords {')
            self.line('%d;' % len(m.uvs))
            self.vectors(m.uvs)
            self.line('}')
        if m.colours is not None:
            self.line('MeshVertexColors {')
            self.line('%d;' % len(m.colours))
            self.line(',\n'.join('%d;%s;;' % (i, ';'.join('%.6f' % c for c in rgba)) for i, rgba in m.colours) + ';')
            self.line('}')
        if m.materials:
            self.line('MeshMaterialList {')
            self.line('%d;' % len(m.materials))
            self.line('%d;' % len(m.face_materials))
            self.line(','.join(map(str, m.face_materials)) + ';;')
            for rgba, power, spec, emis, texture in m.materials:
                self.line('Material {')
                self.line('%s;;' % ';'.join('%.6f' % c for c in rgba))
                self.line('%.6f;' % power)
                self.line('%s;;' % ';'.join('%.6f' % c for c in spec))
                self.line('%s;;' % ';'.join('%.6f' % c for c in emis))
                if texture:
                    self.line('TextureFilename { "%s"; }' % texture)
                self.line('}')
            self.line('}')
        for frame, indices, weights, matrix in m.skin:
            self.line('SkinWeights {')
            self.line('"%s";' % frame)
            self.line('%d;' % len(indices))
            self.line(','.join(map(str, indices)) + ';')
            self.line(','.join('%.6f' % w for w in weights) + ';')
            self.line(','.join('%.6f' % v for v in matrix) + ';;')
            self.line('}')
        self.line('}')

    def frame(self, f):
        self.line('Frame %s {' % f.name)
        if f.matrix:
            self.line('FrameTransformMatrix {')
            self.line(','.join('%.6f' % v for v in f.matrix) + ';;')
            self.line('}')
        for m in f.meshes:
            self.mesh(m)
        for c in f.children:
            self.frame(c)
        self.line('}')

    def animation_set(self, name, animations):
        self.line('AnimationSet %s {' % name)
        for frame, keys in animations:
            self.line('Animation {')
            self.line('{ %s }' % frame)
            for key_type, entries in keys:
                self.line('AnimationKey {')
                self.line('%d;' % key_type)
                self.line('%d;' % len(entries))
                self.line(',\n'.join('%d;%d;%s;;' % (t, len(v), ','.join('%.6f' % x for x in v)) for t, v in entries) + ';')
                self.line('}')
            self.line('}')
        self.line('}')

    def data(self):
        return ''.join(self.out).encode()


class Binary:
    def __init__(self, float_bytes=4):
        self.float_bytes = float_bytes
        self.out = bytearray(b'xof 0302bin ' + (b'0064' if float_bytes == 8 else b'0032'))

    def name(self, text):
        raw = text.encode()
        self.out += struct.pack('<hI', 1, len(raw)) + raw

    def string(self, text):
        raw = text.encode()
        self.out += struct.pack('<hI', 2, len(raw)) + raw + struct.pack('<h', 20)

    def open(self):
        self.out += struct.pack('<h', 10)

    def close(self):
        self.out += struct.pack('<h', 11)

    def ints(self, values):
        self.out += struct.pack('<hI', 6, len(values)) + b''.join(struct.pack('<I', v) for v in values)

    def floats(self, values):
        fmt = '<d' if self.float_bytes == 8 else '<f'
        self.out += struct.pack('<hI', 7, len(values)) + b''.join(struct.pack(fmt, v) for v in values)

    def mesh(self, m):
        self.name('Mesh')
        self.open()
        self.ints([len(m.vertices)])
        self.floats([v for row in m.vertices for v in row])
        self.ints([len(m.faces)] + [x for f in m.faces for x in [len(f)] + list(f)])
        if m.normals is not None:
            self.name('MeshNormals')
            self.open()
            self.ints([len(m.normals)])
            self.floats([v for row in m.normals for v in row])
            self.ints([len(m.normal_faces)] + [x for f in m.normal_faces for x in [len(f)] + list(f)])
            self.close()
        if m.uvs is not None:
            self.name('MeshTextureCoords')
            self.open()
            self.ints([len(m.uvs)])
            self.floats([v for row in m.uvs for v in row])
            self.close()
        if m.colours is not None:
            self.name('MeshVertexColors')
            self.open()
            self.ints([len(m.colours)])
            for i, rgba in m.colours:
                self.ints([i])
                self.floats(list(rgba))
            self.close()
        if m.materials:
            self.name('MeshMaterialList')
            self.open()
            self.ints([len(m.materials), len(m.face_materials)] + list(m.face_materials))
            for rgba, power, spec, emis, texture in m.materials:
                self.name('Material')
                self.open()
                self.floats(list(rgba) + [power] + list(spec) + list(emis))
                if texture:
                    self.name('TextureFilename')
                    self.open()
                    self.string(texture)
                    self.close()
                self.close()
            self.close()
        for frame, indices, weights, matrix in m.skin:
            self.name('SkinWeights')
            self.open()
            self.string(frame)
            self.ints([len(indices)] + list(indices))
            self.floats(list(weights) + list(matrix))
            self.close()
        self.close()

    def frame(self, f):
        self.name('Frame')
        self.name(f.name)
        self.open()
        if f.matrix:
            self.name('FrameTransformMatrix')
            self.open()
            self.floats(f.matrix)
            self.close()
        for m in f.meshes:
            self.mesh(m)
        for c in f.children:
            self.frame(c)
        self.close()

    def animation_set(self, name, animations):
        self.name('AnimationSet')
        self.name(name)
        self.open()
        for frame, keys in animations:
            self.name('Animation')
            self.open()
            self.open()
            self.name(frame)
            self.close()
            for key_type, entries in keys:
                self.name('AnimationKey')
                self.open()
                self.ints([key_type, len(entries)])
                for t, v in entries:
                    self.ints([t, len(v)])
                    self.floats(list(v))
                self.close()
            self.close()
        self.close()

    def data(self):
        return bytes(self.out)


def two_material_quads():
    """Two quads sharing an edge, one material each; every corner its own normal index."""
    vertices = [(0, 0, 0), (1, 0, 0), (1, 1, 0), (0, 1, 0), (2, 0, 0), (2, 1, 0)]
    faces = [(0, 1, 2, 3), (1, 4, 5, 2)]
    normals = [(0, 0, -1), (0, 0, 1)]
    red = ((1, 0, 0, 1), 20.0, (1, 1, 1), (0, 0, 0), 'red.png')
    blue = ((0, 0, 1, 0.5), 0.0, (0, 0, 0), (0.25, 0.25, 0.25), None)
    return Mesh(vertices, faces, normals=normals, normal_faces=[(0, 0, 0, 0), (1, 1, 1, 1)],
                uvs=[(0, 0), (1, 0), (1, 1), (0, 1), (0.5, 0.5), (0.25, 0.75)],
                materials=[red, blue], face_materials=[0, 1])


def skinned_bar():
    """A bar of 3 segments along x under a chain of two frames; vertices of the far half
    weighted to the child frame, which turns a quarter about z in two rotation keys."""
    vertices, faces = [], []
    for i in range(4):
        vertices += [(i, 0, 0), (i, 1, 0)]
    for i in range(3):
        a = 2 * i
        faces.append((a, a + 1, a + 3, a + 2))
    root_weights = ([0, 1, 2, 3], [1.0, 1.0, 0.5, 0.5])
    tip_weights = ([2, 3, 4, 5, 6, 7], [0.5, 0.5, 1.0, 1.0, 1.0, 1.0])
    mesh = Mesh(vertices, faces, skin=[('root', root_weights[0], root_weights[1], IDENTITY),
                                        ('tip', tip_weights[0], tip_weights[1], IDENTITY)])
    tip = Frame('tip', [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1.5, 0, 0, 1])
    root = Frame('root', IDENTITY, children=[tip])
    quarter = (0.70710677, 0.0, 0.0, 0.70710677)  # w, x, y, z: 90 degrees about z
    animations = [('tip', [(0, [(0, (1.0, 0.0, 0.0, 0.0)), (10, quarter)]),
                           (2, [(0, (1.5, 0.0, 0.0)), (10, (1.5, 0.0, 0.0))])]),
                  ('root', [(4, [(0, IDENTITY), (10, [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 2, 0, 1])])])]
    return root, mesh, animations


def grid(side):
    """A side x side grid of quads: (side + 1)^2 vertices and 2 side^2 triangles."""
    vertices = [(float(x), float(y), 0.0) for y in range(side + 1) for x in range(side + 1)]
    faces = []
    for y in range(side):
        for x in range(side):
            a = y * (side + 1) + x
            faces += [(a, a + 1, a + side + 2), (a, a + side + 2, a + side + 1)]
    uvs = [(v[0] / side, v[1] / side) for v in vertices]
    return Mesh(vertices, faces, normals=[(0, 0, 1)], normal_faces=[(0, 0, 0)] * len(faces), uvs=uvs,
                materials=[((1, 1, 1, 1), 0.0, (0, 0, 0), (0, 0, 0), None)], face_materials=[0])


def build(name, writer):
    if name == 'large':
        writer.mesh(grid(158))
    elif name == 'triangle':
        writer.mesh(Mesh([(0, 0, 0), (1, 0, 0), (0, 1, 0)], [(0, 1, 2)]))
    elif name == 'quads':
        writer.mesh(two_material_quads())
    elif name == 'bar':
        root, mesh, animations = skinned_bar()
        writer.frame(root)
        writer.mesh(mesh)
        writer.animation_set('bend', animations)
    else:
        raise KeyError(name)
    return writer.data()


def main(argv):
    if len(argv) != 4 or argv[3] not in ('txt', 'bin', 'bin64') or argv[1] not in ('quads', 'bar', 'large', 'triangle'):
        sys.stderr.write(__doc__)
        return 2
    writer = Text() if argv[3] == 'txt' else Binary(8 if argv[3] == 'bin64' else 4)
    with open(argv[2], 'wb') as f:
        f.write(build(argv[1], writer))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
