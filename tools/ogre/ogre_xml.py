#!/usr/bin/python3
"""OGRE mesh XML for the loader tests: writes source meshes for OGRE's own converters, and
prints a mesh XML (as the converters write it back) in the loader tests' summary form.

    ogre_xml.py ship OUT.mesh.xml      two submeshes: shared geometry with one texture
                                       coordinate set, own geometry with two; a skeleton link
    ogre_xml.py summary IN.mesh.xml    per submesh: vertex and index counts, then one line per
                                       vertex (position, normal, coordinate sets) and the indices
"""
import sys
import xml.etree.ElementTree as ET


def ship():
    shared = [((0, 0, 0), (0, 0, 1), [(0, 0)]), ((1, 0, 0), (0, 0, 1), [(1, 0)]),
              ((0, 1, 0), (0, 0, 1), [(0, 1)]), ((1, 1, 0), (0, 0, 1), [(1, 1)])]
    own = [((5, 0, 1), (1, 0, 0), [(0.5, 0.25), (0.75, 1)]), ((5, 2, 1), (1, 0, 0), [(0, 0), (1, 0)]),
           ((5, 0, 3), (1, 0, 0), [(1, 1), (0, 1)])]

    def geometry(tag, vertices):
        sets = len(vertices[0][2])
        g = ET.Element(tag, vertexcount=str(len(vertices)))
        attrs = {'positions': 'true', 'normals': 'true', 'texture_coords': str(sets)}
        for i in range(sets):
            attrs['texture_coord_dimensions_%d' % i] = '2'
        vb = ET.SubElement(g, 'vertexbuffer', attrs)
        for pos, normal, uvs in vertices:
            v = ET.SubElement(vb, 'vertex')
            ET.SubElement(v, 'position', x=str(pos[0]), y=str(pos[1]), z=str(pos[2]))
            ET.SubElement(v, 'normal', x=str(normal[0]), y=str(normal[1]), z=str(normal[2]))
            for u, w in uvs:
                ET.SubElement(v, 'texcoord', u=str(u), v=str(w))
        return g

    mesh = ET.Element('mesh')
    mesh.append(geometry('sharedgeometry', shared))
    subs = ET.SubElement(mesh, 'submeshes')
    for material, uses_shared, faces, vertices in (('hull', True, [(0, 1, 2), (2, 1, 3)], None),
                                                   ('sail', False, [(0, 2, 1)], own)):
        s = ET.SubElement(subs, 'submesh', material=material, usesharedvertices=str(uses_shared).lower(),
                          use32bitindexes='false', operationtype='triangle_list')
        f = ET.SubElement(s, 'faces', count=str(len(faces)))
        for a, b, c in faces:
            ET.SubElement(f, 'face', v1=str(a), v2=str(b), v3=str(c))
        if vertices:
            s.append(geometry('geometry', vertices))
    ET.SubElement(mesh, 'skeletonlink', name='ship.skeleton')
    return ET.tostring(mesh, encoding='unicode')


def vertices_of(geometry):
    """Per vertex: position, normal and coordinate sets, gathered over all vertex buffers."""
    count = int(geometry.get('vertexcount'))
    rows = [{'pos': (0, 0, 0), 'normal': (0, 0, 0), 'uv': []} for _ in range(count)]
    for vb in geometry.findall('vertexbuffer'):
        for i, v in enumerate(vb.findall('vertex')):
            p = v.find('position')
            if p is not None:
                rows[i]['pos'] = tuple(float(p.get(k)) for k in 'xyz')
            n = v.find('normal')
            if n is not None:
                rows[i]['normal'] = tuple(float(n.get(k)) for k in 'xyz')
            for t in v.findall('texcoord'):
                rows[i]['uv'].append((float(t.get('u')), float(t.get('v'))))
    return rows


def summary(path):
    root = ET.parse(path).getroot()
    shared = root.find('sharedgeometry')
    out = []
    for s in root.find('submeshes').findall('submesh'):
        geometry = shared if s.get('usesharedvertices') == 'true' else s.find('geometry')
        rows = vertices_of(geometry)
        indices = [int(f.get(k)) for f in s.find('faces').findall('face') for k in ('v1', 'v2', 'v3')]
        out.append('%d %d' % (len(rows), len(indices)))
        for r in rows:
            numbers = list(r['pos']) + list(r['normal']) + [x for uv in r['uv'] for x in uv]
            out.append(' '.join('%.4f' % x for x in numbers))
        out.append(' '.join(str(i) for i in indices))
    return '\n'.join(out) + '\n'


def main(argv):
    if len(argv) == 3 and argv[1] == 'ship':
        with open(argv[2], 'w') as f:
            f.write(ship())
        return 0
    if len(argv) == 3 and argv[1] == 'summary':
        sys.stdout.write(summary(argv[2]))
        return 0
    sys.stderr.write(__doc__)
    return 2


if __name__ == '__main__':
    sys.exit(main(sys.argv))
