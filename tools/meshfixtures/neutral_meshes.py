"""Neutral test meshes (a UV sphere, a box) as plain triangle lists, and a Wavefront OBJ writer
so that independent converters (assimp) can turn them into other formats."""
import math


def sphere(facets_wanted=1000, radius=1.0):
    """A UV sphere of about facets_wanted triangles: rings × segments × 2, poles included."""
    rings = 20
    segments = facets_wanted // (2 * rings)
    verts = []
    for r in range(rings + 1):
        theta = math.pi * r / rings
        for s in range(segments):
            phi = 2 * math.pi * s / segments
            verts.append((radius * math.sin(theta) * math.cos(phi),
                          radius * math.cos(theta),
                          radius * math.sin(theta) * math.sin(phi)))
    tris = []
    for r in range(rings):
        for s in range(segments):
            a = r * segments + s
            b = r * segments + (s + 1) % segments
            c = a + segments
            d = b + segments
            tris.append((a, c, b))
            tris.append((b, c, d))
    return verts, tris


def box(sx=2.0, sy=1.0, sz=0.5):
    verts = [(x * sx, y * sy, z * sz) for x in (0, 1) for y in (0, 1) for z in (0, 1)]
    quads = [(0, 1, 3, 2), (4, 6, 7, 5), (0, 4, 5, 1), (2, 3, 7, 6), (0, 2, 6, 4), (1, 5, 7, 3)]
    tris = []
    for a, b, c, d in quads:
        tris.append((a, b, c))
        tris.append((a, c, d))
    return verts, tris


def write_obj(path, objects, materials=None):
    """objects: list of (name, verts, tris, material name or None, uvs or None).
    materials: dict name -> dict(diffuse=(r,g,b), d=opacity) written to a .mtl beside it."""
    lines = []
    if materials:
        mtl = path.rsplit('.', 1)[0] + '.mtl'
        with open(mtl, 'w') as f:
            for name, m in materials.items():
                f.write('newmtl %s\n' % name)
                f.write('Kd %f %f %f\n' % m.get('diffuse', (1, 1, 1)))
                f.write('d %f\n' % m.get('d', 1.0))
        lines.append('mtllib %s' % mtl.rsplit('/', 1)[-1])
    base = 1
    for name, verts, tris, material, uvs in objects:
        lines.append('o %s' % name)
        for v in verts:
            lines.append('v %.6f %.6f %.6f' % v)
        if uvs:
            for t in uvs:
                lines.append('vt %.6f %.6f' % t)
        if material:
            lines.append('usemtl %s' % material)
        for t in tris:
            if uvs:
                lines.append('f ' + ' '.join('%d/%d' % (i + base, i + base) for i in t))
            else:
                lines.append('f ' + ' '.join(str(i + base) for i in t))
        base += len(verts)
    with open(path, 'w') as f:
        f.write('\n'.join(lines) + '\n')
